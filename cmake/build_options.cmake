# Compiler and linker settings, in one place so that the program, its test
# builds and the benchmark's floor are all built alike.

# Everything compiled here.
add_library(celdemo_options INTERFACE)

target_compile_options(celdemo_options INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow
  $<$<BOOL:${CELDEMO_WARNINGS_AS_ERRORS}>:-Werror>)

if(CELDEMO_SANITIZE)
  target_compile_options(celdemo_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(celdemo_options INTERFACE -fsanitize=address,undefined)
elseif(CELDEMO_HARDEN AND NOT WIN32)
  # Hardened as Debian builds its packages.
  target_compile_options(celdemo_options INTERFACE
    -fPIE -fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
endif()

# How every program that a user or a test runs is linked: the program, its
# test builds and the benchmark's floor.
add_library(celdemo_link_options INTERFACE)

if(WIN32)
  # No libstdc++, libgcc or winpthread DLL beside the .exe: it imports only
  # Windows' own DLLs.
  target_link_options(celdemo_link_options INTERFACE -static)
elseif(CELDEMO_HARDEN AND NOT CELDEMO_SANITIZE)
  # static-pie: one file, no shared runtime to find and relocate at start;
  # full RELRO and a non-executable stack.
  target_link_options(celdemo_link_options INTERFACE
    -static-pie -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
endif()
