# What every build of the game shares, sourced by each script that builds
# (from the top of the tree): the source's own time for every time a file or
# an archive records (the commit's, or CMakeLists.txt's where there is no
# git), one locale, one time zone and one umask. Builds of the same source
# are then the same wherever and whenever they are made.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)}
export SOURCE_DATE_EPOCH LC_ALL=C.UTF-8 TZ=UTC
unset LANGUAGE
umask 022
