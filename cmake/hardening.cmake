# Hardening: the flags Debian's packages are built with (dpkg-buildflags
# with every hardening feature asked for), so that the .deb files made from
# any build carry them (stack protector, format checks, fortified libc calls,
# read-only relocations bound at start). Only those words are taken: -O and
# -g stay the build type's. Off in the sanitizer and fuzzing builds, whose
# runtimes do their own checking.
option(SW_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
if(NOT SW_HARDENING OR SW_SANITIZE OR SW_TSAN OR SW_LIBFUZZER)
  return()
endif()
find_program(SW_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT SW_DPKG_BUILDFLAGS)
  message(STATUS "hardening: dpkg-buildflags not found (Debian package dpkg-dev), building without")
  return()
endif()

function(sw_buildflags variable result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${SW_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(flags "")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${result} "${flags}" PARENT_SCOPE)
endfunction()

sw_buildflags(CPPFLAGS cppflags)
sw_buildflags(CXXFLAGS cxxflags)
sw_buildflags(LDFLAGS ldflags)
foreach(flag IN LISTS cppflags cxxflags)
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    # Fortified calls need the optimizer; a Debug build would only warn.
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
  elseif(flag MATCHES "^-f(stack-protector|stack-clash-protection|cf-protection)" OR
         flag MATCHES "^-W(format|error=format-security)")
    add_compile_options(${flag})
  endif()
endforeach()
foreach(flag IN LISTS ldflags)
  if(flag MATCHES "^-Wl,-z,")
    add_link_options(${flag})
  endif()
endforeach()
