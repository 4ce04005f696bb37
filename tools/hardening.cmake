# Hardening: the build's own default (PELMORA_HARDENING, on) on every system
# but Windows and the browser, whatever compiler and processor: the features
# Debian's hardening=+all asks of its own packages (stack protector strong,
# fortify, format checks, read-only relocations, immediate binding, PIE),
# and the two Debian 12's dpkg does not know yet and the next one's adds:
# stack-clash protection, and control-flow protection (-fcf-protection on
# x86, -mbranch-protection=standard on arm64). Each flag is asked of the
# compiler or linker first and left out where it is refused, so that armhf,
# ppc64el, riscv64 or clang get what they accept; nothing outside the build
# is asked (no dpkg-buildflags: the source builds where there is no dpkg).
#
# A packager's own CFLAGS, CXXFLAGS and LDFLAGS (which CMake takes from the
# environment) stand as given: a feature they already choose, on or off, is
# not added again. The sanitizer and fuzzing builds leave fortify out: its
# checked copies of the string functions would hide what they look for; and
# fortify needs the optimiser, so a debug build goes without it.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

option(PELMORA_HARDENING "Harden the program (stack protector, fortify, PIE, RELRO and the rest)" ON)

if(PELMORA_HARDENING AND NOT WIN32 AND NOT EMSCRIPTEN)
  set(PACKAGER_FLAGS "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS} $ENV{CPPFLAGS}")
  # chosen(PATTERN): whether the packager's flags already decide a feature.
  macro(chosen pattern result)
    if(PACKAGER_FLAGS MATCHES "${pattern}")
      set(${result} TRUE)
    else()
      set(${result} FALSE)
    endif()
  endmacro()

  # harden_compile(NAME FLAG PATTERN): FLAG where the compiler takes it and
  # the packager has not chosen the feature (PATTERN).
  function(harden_compile name flag pattern)
    chosen("${pattern}" given)
    if(given)
      return()
    endif()
    check_cxx_compiler_flag("${flag}" PELMORA_ACCEPTS_${name})
    if(PELMORA_ACCEPTS_${name})
      add_compile_options(${flag})
    endif()
  endfunction()
  function(harden_link name flag pattern)
    chosen("${pattern}" given)
    if(given)
      return()
    endif()
    check_linker_flag(CXX "${flag}" PELMORA_LINKS_${name})
    if(PELMORA_LINKS_${name})
      add_link_options(${flag})
    endif()
  endfunction()

  harden_compile(STACK_PROTECTOR -fstack-protector-strong "-f(no-)?stack-protector")
  harden_compile(STACK_CLASH -fstack-clash-protection "-f(no-)?stack-clash-protection")
  harden_compile(FORMAT "-Wformat;-Werror=format-security" "format-security")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    harden_compile(CF_PROTECTION -fcf-protection "-fcf-protection")
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    harden_compile(BRANCH_PROTECTION -mbranch-protection=standard "-mbranch-protection")
  endif()
  chosen("_FORTIFY_SOURCE" fortify_given)
  if(NOT fortify_given AND NOT PELMORA_SANITIZE AND NOT PELMORA_FUZZ)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  harden_link(RELRO "-Wl,-z,relro" "-z,relro|-z,norelro")
  harden_link(NOW "-Wl,-z,now" "-z,now|-z,lazy")

  # PIE: position-independent code in the program and everything linked
  # into it (a shared library has its own -fPIC), linked as such.
  chosen("-f(no-)?(pie|PIE)( |$)|-(no-)?pie( |$)" pie_given)
  if(NOT pie_given)
    check_cxx_compiler_flag(-fPIE PELMORA_ACCEPTS_PIE)
    check_linker_flag(CXX -pie PELMORA_LINKS_PIE)
    if(PELMORA_ACCEPTS_PIE AND PELMORA_LINKS_PIE)
      set(not_shared "$<NOT:$<IN_LIST:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY;MODULE_LIBRARY>>")
      add_compile_options("$<${not_shared}:-fPIE>")
      add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")
    endif()
  endif()
endif()
