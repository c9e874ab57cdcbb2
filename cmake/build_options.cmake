# Compiler and linker settings, in one place so that the program, its test
# builds and the benchmark's floor are all built alike. Hardened after the
# OpenSSF compiler options hardening guide for C and C++, as far as it
# applies here; what is left out, and why, is at the end.

include(CheckCXXCompilerFlag)

# WebAssembly under WASI has no loader, no shared library and no writable
# code to protect: the Linux and Windows hardening below does not apply
# there, and linear memory has no guard page for the stack protector to
# stand in for. The warnings and what the program means stay.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  set(celdemo_wasi ON)
else()
  set(celdemo_wasi OFF)
endif()

# Everything compiled here.
add_library(celdemo_options INTERFACE)

set(celdemo_warnings
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wformat=2 -Wimplicit-fallthrough -Werror=format-security)
# Not every compiler knows these.
foreach(flag IN ITEMS -Wtrampolines -Wbidi-chars=any)
  string(MAKE_C_IDENTIFIER "knows${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    list(APPEND celdemo_warnings ${flag})
  endif()
endforeach()
target_compile_options(celdemo_options INTERFACE
  ${celdemo_warnings} $<$<BOOL:${CELDEMO_WARNINGS_AS_ERRORS}>:-Werror>)

# The program means what its source says, in every build: a link check is
# never dropped because the compiler proves it redundant, and overflow and
# aliasing are not assumptions to optimise on. GCC also zeroes every local
# that the source leaves uninitialised. -fno-exceptions: CONTRIBUTING.md,
# Decisions, "No C++ exception runtime".
target_compile_options(celdemo_options INTERFACE
  -fno-exceptions
  -fno-delete-null-pointer-checks -fno-strict-overflow -fno-strict-aliasing
  $<$<CXX_COMPILER_ID:GNU>:-ftrivial-auto-var-init=zero>)

# The C++ library's own checks catch misuse in the test builds, and stay
# out of the release (CONTRIBUTING.md, Decisions, "No C++ exception runtime").
if(CELDEMO_ASSERTIONS)
  target_compile_definitions(celdemo_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()

if(CELDEMO_SANITIZE)
  target_compile_options(celdemo_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(celdemo_options INTERFACE -fsanitize=address,undefined)
elseif(celdemo_wasi)
  # Nothing to harden; see above.
elseif(CELDEMO_HARDEN AND WIN32)
  target_compile_options(celdemo_options INTERFACE -fstack-protector-strong)
elseif(CELDEMO_HARDEN AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_compile_options(celdemo_options INTERFACE
    -fPIE -fstack-protector-strong -fstack-clash-protection
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
elseif(CELDEMO_HARDEN)
  # macOS and the BSDs: their compilers and linkers make position-
  # independent executables of their own accord; the stack protector is
  # asked for, the rest of the Linux settings are Linux's alone. Not tested
  # here: no such system is at hand.
  target_compile_options(celdemo_options INTERFACE -fstack-protector-strong)
endif()

# How every program that a user or a test runs is linked: the program, its
# test builds and the benchmark's floor.
add_library(celdemo_link_options INTERFACE)

if(WIN32)
  # No libstdc++, libgcc or winpthread DLL beside the .exe: it imports only
  # Windows' own DLLs. The stack protector's runtime (libssp) is linked in
  # too. Address space layout randomisation, 64-bit wide, and a
  # non-executable data area are asked for explicitly. No link time in the
  # header: two links of the same objects give the same file.
  target_link_options(celdemo_link_options INTERFACE
    -static -Wl,--no-insert-timestamp
    $<$<BOOL:${CELDEMO_HARDEN}>:-fstack-protector-strong>
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
elseif(celdemo_wasi)
  # The module is what clang and lld make of the sources, whether or not
  # binaryen's wasm-opt happens to be installed: when the link line asks
  # for optimisation, the driver runs wasm-opt if it finds one. -O0, last
  # on the link line, asks for none there; the code itself is compiled as
  # the build type says. (clang 19's own --no-wasm-opt drops the link
  # altogether and leaves no module.) Where it finds wasm-opt the driver
  # also keeps the target_features section, so it is kept always.
  # Symbols and names are left out of all but a Debug build, so the module
  # that is tested is the one that ships. malloc is exported for the page's
  # host alone, which takes the heap before the program starts to show what
  # a refused cell looks like. celdemo_links says where the run keeps its
  # three links, for the page that draws the list from memory;
  # celdemo_trace, which lines of the source ran (src/trace.hpp).
  target_link_options(celdemo_link_options INTERFACE
    -O0 $<$<NOT:$<CONFIG:Debug>>:-Wl,--strip-all> -Wl,--keep-section=target_features
    -Wl,--export=malloc -Wl,--export=celdemo_links -Wl,--export=celdemo_trace)
elseif(CELDEMO_HARDEN AND NOT CELDEMO_SANITIZE AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # Full RELRO and a non-executable stack, however it is linked.
  # static-pie: one file, placed at a random address, with no shared
  # runtime to find and relocate at start. static: the same at a fixed
  # address, where the C library has no start file for static-pie.
  # dynamic-pie: the system's own C library, as a distribution's package
  # links it; --as-needed keeps out the C++ library, which it never calls.
  if(CELDEMO_LINKAGE STREQUAL "static-pie")
    set(linkage -static-pie)
  elseif(CELDEMO_LINKAGE STREQUAL "static")
    set(linkage -static)
  elseif(CELDEMO_LINKAGE STREQUAL "dynamic-pie")
    set(linkage -pie -Wl,--as-needed)
  else()
    message(FATAL_ERROR "CELDEMO_LINKAGE is static-pie, static or dynamic-pie, not '${CELDEMO_LINKAGE}'")
  endif()
  target_link_options(celdemo_link_options INTERFACE
    ${linkage} -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
endif()

# Left out, though the guide names them:
# - -fcf-protection: Debian's static C library carries no CET marking, so
#   the linked executable would never switch it on.
# - -Wl,-z,nodlopen: the program opens no shared library itself.
# - -D_GLIBCXX_ASSERTIONS in the release: see CELDEMO_ASSERTIONS above.
