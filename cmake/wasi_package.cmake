# Run by cpack for CELDEMO_PACKAGE wasi: the installed module and page,
# copied byte for byte into the packages folder under their release names,
# and the installed site, zipped as one folder for a web server.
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
  ${CPACK_CELDEMO_PACKAGES}/celdemo-${CPACK_PACKAGE_VERSION}.html
  ${CPACK_CELDEMO_PACKAGES}/celdemo-${CPACK_PACKAGE_VERSION}-site.zip)
list(GET names 0 module_name)
list(GET names 1 page_name)
list(GET names 2 site_name)
file(MAKE_DIRECTORY ${CPACK_CELDEMO_PACKAGES})
file(COPY_FILE ${module} ${module_name})
file(COPY_FILE ${page} ${page_name})

# The site: its files in one folder, each as installed (read and written
# by its owner, read by everyone), listed in a fixed order, each of its
# times the sources' (SOURCE_DATE_EPOCH: a time of its own, --mtime,
# would leave the files' access and change times in the zip), owned by
# whoever packs it (root, under fakeroot).
cmake_path(GET page PARENT_PATH installed)
set(folder celdemo-${CPACK_PACKAGE_VERSION}-site)
set(work ${CPACK_TEMPORARY_DIRECTORY}/site-zip)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/${folder})
set(entries)
foreach(name IN LISTS CPACK_CELDEMO_SITE_FILES)
  file(COPY ${installed}/site/${name} DESTINATION ${work}/${folder})
  list(APPEND entries ${folder}/${name})
endforeach()
if(NOT CPACK_CELDEMO_SOURCE_DATE_EPOCH)
  message(FATAL_ERROR "wasi package: no SOURCE_DATE_EPOCH, and no commit to take a time from")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CPACK_CELDEMO_SOURCE_DATE_EPOCH}
    ${CMAKE_COMMAND} -E tar cf ${site_name} --format=zip ${entries}
  WORKING_DIRECTORY ${work} RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "wasi package: the site could not be zipped")
endif()
foreach(name IN LISTS names)
  message(STATUS "package: ${name} generated.")
endforeach()
