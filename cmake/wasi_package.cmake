# Run by cpack for CELDEMO_PACKAGE wasi: the installed module and page,
# copied byte for byte into the packages folder under their release names,
# the installed site, zipped as one folder for a web server, and the
# course packages, English's and each other language's, zipped with their
# manifest at their root, as an LMS takes them.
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
  ${CPACK_CELDEMO_PACKAGES}/celdemo-${CPACK_PACKAGE_VERSION}-site.zip
  ${CPACK_CELDEMO_PACKAGES}/celdemo-${CPACK_PACKAGE_VERSION}-scorm.zip)
list(GET names 0 module_name)
list(GET names 1 page_name)
list(GET names 2 site_name)
list(GET names 3 scorm_name)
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
# zip(NAME ZIP FOLDER ENTRIES...): ENTRIES of FOLDER, zipped as ZIP.
function(zip what zip_name folder)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CPACK_CELDEMO_SOURCE_DATE_EPOCH}
      ${CMAKE_COMMAND} -E tar cf ${zip_name} --format=zip ${ARGN}
    WORKING_DIRECTORY ${folder} RESULT_VARIABLE zipped)
  if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "wasi package: ${what} could not be zipped")
  endif()
endfunction()
zip("the site" ${site_name} ${work} ${entries})

# The course package: its manifest and page at the zip's root.
set(work ${CPACK_TEMPORARY_DIRECTORY}/scorm-zip)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
foreach(name IN LISTS CPACK_CELDEMO_SCORM_FILES)
  file(COPY ${installed}/scorm/${name} DESTINATION ${work})
endforeach()
zip("the course package" ${scorm_name} ${work} ${CPACK_CELDEMO_SCORM_FILES})
# And each other language's.
foreach(language IN LISTS CPACK_CELDEMO_LANGUAGES)
  set(work ${CPACK_TEMPORARY_DIRECTORY}/scorm-zip-${language})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  foreach(name IN LISTS CPACK_CELDEMO_SCORM_FILES)
    file(COPY ${installed}/scorm-${language}/${name} DESTINATION ${work})
  endforeach()
  set(zipped ${CPACK_CELDEMO_PACKAGES}/celdemo-${CPACK_PACKAGE_VERSION}-scorm-${language}.zip)
  zip("the course package in ${language}" ${zipped} ${work} ${CPACK_CELDEMO_SCORM_FILES})
  list(APPEND names ${zipped})
endforeach()
foreach(name IN LISTS names)
  message(STATUS "package: ${name} generated.")
endforeach()
