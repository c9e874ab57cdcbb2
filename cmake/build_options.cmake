# Compiler and linker settings shared by the program, its test builds and
# the benchmark's floor, so that all of them are built alike.

add_library(celdemo_options INTERFACE)

target_compile_options(celdemo_options INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow
  $<$<BOOL:${CELDEMO_WARNINGS_AS_ERRORS}>:-Werror>)

if(CELDEMO_SANITIZE)
  target_compile_options(celdemo_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(celdemo_options INTERFACE -fsanitize=address,undefined)
elseif(WIN32)
  # No libstdc++, libgcc or winpthread DLL beside the .exe: it imports only
  # Windows' own DLLs.
  target_link_options(celdemo_options INTERFACE -static)
elseif(CELDEMO_HARDEN)
  # Hardened as Debian builds its packages, and linked static-pie: no shared
  # runtime to find and relocate at start-up.
  target_compile_options(celdemo_options INTERFACE
    -fPIE -fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  target_link_options(celdemo_options INTERFACE
    -static-pie -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
endif()
