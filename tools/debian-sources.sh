# Debian source packages at the version an apt serves now, fetched and
# checked: apt checks every file against the archive's signed index, and
# dpkg-source against the .dsc. Sourced by the scripts that build libraries
# from them (tools/windows/build-libraries.sh,
# tools/linux/build-sdl2-compat.sh); `apt_options` (empty: the machine's
# own apt) may point apt at a state of its own.
apt_options=${apt_options:-}

# "name version sha256" for each source package named in the file NAMES
# (one a line; # starts a comment): the version apt serves now, and the
# SHA-256 of its .dsc as the archive's index gives it.
sources_served() {
  grep -v '^#' "$1" | grep -v '^$' | while read -r name; do
    # shellcheck disable=SC2086
    line=$(apt-get $apt_options source -q --print-uris "$name" 2>/dev/null | grep "^'[^']*\.dsc' " || true)
    [ -n "$line" ] || { echo "Debian's archive serves no source package $name" >&2; exit 1; }
    dsc=$(echo "$line" | cut -d' ' -f2)
    version=$(echo "$dsc" | sed "s/^${name}_//; s/\.dsc\$//")
    echo "$name $version $(echo "$line" | sed 's/.* SHA256://')"
  done
}

# The source NAME at VERSION, whose .dsc has the SHA-256 SUM, fetched into
# FOLDER and unpacked into FOLDER/NAME, once; status 1 where it cannot be
# fetched (the archive has moved on since apt's index was read).
fetch_source() {
  folder=$1 name=$2 version=$3 sum=$4
  dsc=${name}_$version.dsc
  [ -f "$folder/$dsc" ] && [ -f "$folder/$name.unpacked" ] && return 0
  # shellcheck disable=SC2086
  (cd "$folder" && apt-get $apt_options source -q --download-only "$name=$version" >"$folder/$name.fetch.log" 2>&1) || {
    echo "$name $version could not be fetched: $(tail -1 "$folder/$name.fetch.log")" >&2
    return 1
  }
  got=$(sha256sum "$folder/$dsc" | cut -d' ' -f1)
  if [ "$got" != "$sum" ]; then
    echo "$dsc has SHA-256 $got, not $sum as the archive's index says" >&2
    exit 1
  fi
  rm -rf "${folder:?}/$name"
  (cd "$folder" && dpkg-source -q -x "$dsc" "$name" >>"$folder/$name.fetch.log" 2>&1) || {
    echo "$dsc does not unpack: $(tail -2 "$folder/$name.fetch.log")" >&2
    exit 1
  }
  touch "$folder/$name.unpacked"
}
