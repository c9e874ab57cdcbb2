# Run by cpack for CELDEMO_PACKAGE wasi: the installed module and page,
# copied byte for byte into the packages folder under their release names.
file(GLOB_RECURSE module ${CPACK_TEMPORARY_DIRECTORY}/*/celdemo.wasm)
file(GLOB_RECURSE page ${CPACK_TEMPORARY_DIRECTORY}/*/celdemo.html)
list(LENGTH module modules)
list(LENGTH page pages)
if(NOT modules EQUAL 1 OR NOT pages EQUAL 1)
  message(FATAL_ERROR "wasi package: expected one module and one page, found '${module}' and '${page}'")
endif()
# Into the packages folder that every other preset packs into: CPack's
# own, CPACK_PACKAGE_DIRECTORY, gets only its description of what it
# staged, which names the build's absolute path.
set(names
  ${CPACK_CELDEMO_PACKAGES}/celdemo-${CPACK_PACKAGE_VERSION}-wasm32-wasi.wasm
  ${CPACK_CELDEMO_PACKAGES}/celdemo-${CPACK_PACKAGE_VERSION}.html)
list(GET names 0 module_name)
list(GET names 1 page_name)
file(MAKE_DIRECTORY ${CPACK_CELDEMO_PACKAGES})
file(COPY_FILE ${module} ${module_name})
file(COPY_FILE ${page} ${page_name})
foreach(name IN LISTS names)
  message(STATUS "package: ${name} generated.")
endforeach()
