# Compiles for WebAssembly under WASI (preview 1) with Debian's clang-19,
# lld-19, wasi-libc and the wasm32 C++ and compiler runtime libraries, and
# runs its tests under Node's own WASI (cmake/wasi_run.mjs).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# CMake 3.25 has no platform file for WASI: ours is beside this file.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar-19 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-19 CACHE FILEPATH "")
set(CMAKE_STRIP llvm-strip-19 CACHE FILEPATH "")
set(CMAKE_OBJDUMP llvm-objdump-19 CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Node's experimental warning about WASI is Node's, not the program's: it
# stays off the program's standard error.
# Node 20 is the first with --disable-warning; Debian 12's own nodejs is 18.
find_program(CELDEMO_NODE node REQUIRED)
execute_process(COMMAND ${CELDEMO_NODE} --version OUTPUT_VARIABLE node_version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "^v" "" node_version "${node_version}")
if(node_version VERSION_LESS 20)
  message(FATAL_ERROR "The WASI build runs its tests under Node.js 20 or later; ${CELDEMO_NODE} is "
    "'${node_version}'. Install Node.js 20 or later, or name it with -DCELDEMO_NODE=/path/to/node.")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CELDEMO_NODE} --disable-warning=ExperimentalWarning ${CMAKE_CURRENT_LIST_DIR}/wasi_run.mjs)
