# What a user installs or downloads: the install layout, and the package
# that cpack makes of it. CELDEMO_PACKAGE chooses:
#   none     bin/celdemo and its manual page under the install prefix
#   archive  celdemo-<version>-<os>-<arch>.tar.gz, or .zip for Windows: the
#            program, its manual page (not for Windows; there a launcher to
#            double-click instead), README and LICENSE
#   deb      celdemo_<version>_<arch>.deb: /usr/bin/celdemo, its manual
#            page, and the copyright file and changelog that Debian expects
#   wasi     celdemo-<version>-wasm32-wasi.wasm and celdemo-<version>.html,
#            the WebAssembly module and the page that runs it, each a file
#            of its own, as built and tested, and celdemo-<version>-site.zip,
#            the page as a site for a web server, which works offline
# Packed files are stripped, and every file time in a package is
# SOURCE_DATE_EPOCH where that is set, so that two builds of one commit
# compare equal byte for byte.

set(CELDEMO_PACKAGE none CACHE STRING "What cpack makes: none, archive, deb or wasi")
set_property(CACHE CELDEMO_PACKAGE PROPERTY STRINGS none archive deb wasi)

# Names of the target in file names and in Debian's terms.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(celdemo_arch x86_64)
  set(celdemo_deb_arch amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(celdemo_arch aarch64)
  set(celdemo_deb_arch arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
  set(celdemo_arch armhf)
  set(celdemo_deb_arch armhf)
elseif(celdemo_wasi)
  set(celdemo_arch wasm32)
else()
  set(celdemo_arch ${CMAKE_SYSTEM_PROCESSOR})
  set(celdemo_deb_arch ${CMAKE_SYSTEM_PROCESSOR})
endif()
# Where each line ends on the target's console stream, how the program is
# linked, and what runs its programs here (nothing for a native build).
if(WIN32)
  set(celdemo_line_end crlf)
  set(celdemo_linkage windows)
else()
  set(celdemo_line_end lf)
  set(celdemo_linkage ${CELDEMO_LINKAGE})
endif()
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " celdemo_emulator)

# The target as the toolchain file and the presets made it, for
# packaging/check to run and read this build's artefact with.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/target.txt CONTENT [[
arch=${celdemo_arch}
deb_arch=${celdemo_deb_arch}
linkage=${celdemo_linkage}
emulator=${celdemo_emulator}
objdump=${CMAKE_OBJDUMP}
exe_suffix=${CMAKE_EXECUTABLE_SUFFIX}
line_end=${celdemo_line_end}
]])

if(WIN32)
  set(celdemo_os windows)
elseif(celdemo_wasi)
  set(celdemo_os wasi)
else()
  set(celdemo_os linux)
endif()

# The manual page and the Debian changelog are dated by the sources: the
# release's SOURCE_DATE_EPOCH, else the last commit's time, which CMake's
# timestamp then reads.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE no_commit)
  if(NOT no_commit AND commit_time)
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
string(TIMESTAMP celdemo_date "%Y-%m-%d" UTC)
# The time that the site's zip gives each of its files.
set(CPACK_CELDEMO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
string(TIMESTAMP celdemo_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/celdemo.1 celdemo.1 @ONLY)
set(manual_page ${PROJECT_BINARY_DIR}/celdemo.1)

# The Windows archive has the program at its top, beside README, LICENSE
# and a launcher to double-click, which keeps the window open until a key
# is pressed. The launcher sits beside the built program too, for its test.
if(WIN32)
  set(launcher "Start celdemo.cmd")
  configure_file(packaging/start-celdemo.cmd ${launcher} COPYONLY)
endif()
if(CELDEMO_PACKAGE STREQUAL "archive" AND WIN32)
  install(TARGETS celdemo RUNTIME DESTINATION .)
  install(FILES packaging/start-celdemo.cmd DESTINATION . RENAME ${launcher})
else()
  install(TARGETS celdemo RUNTIME DESTINATION bin)
endif()

if(celdemo_wasi)
  install(FILES ${PROJECT_BINARY_DIR}/celdemo.html DESTINATION share/celdemo)
  # The site's files, in the order the zip lists them.
  set(CPACK_CELDEMO_SITE_FILES index.html manifest.webmanifest sw.js icon.svg icon-192.png icon-512.png)
  list(TRANSFORM CPACK_CELDEMO_SITE_FILES PREPEND ${CELDEMO_SITE}/ OUTPUT_VARIABLE site_files)
  install(FILES ${site_files} DESTINATION share/celdemo/site)
  # The course package's files, in the order its zip lists them.
  set(CPACK_CELDEMO_SCORM_FILES imsmanifest.xml index.html)
  list(TRANSFORM CPACK_CELDEMO_SCORM_FILES PREPEND ${CELDEMO_SCORM}/ OUTPUT_VARIABLE scorm_files)
  install(FILES ${scorm_files} DESTINATION share/celdemo/scorm)
  # And each other language's, as celdemo-VERSION-scorm-CODE.zip.
  set(CPACK_CELDEMO_LANGUAGES ${CELDEMO_LANGUAGES})
  foreach(language IN LISTS CELDEMO_LANGUAGES)
    list(TRANSFORM CPACK_CELDEMO_SCORM_FILES PREPEND ${CELDEMO_SCORM}-${language}/ OUTPUT_VARIABLE scorm_files)
    install(FILES ${scorm_files} DESTINATION share/celdemo/scorm-${language})
  endforeach()
endif()

if(CELDEMO_PACKAGE STREQUAL "deb")
  # Debian wants its documentation compressed as far as gzip goes, with no
  # name or time in the header.
  configure_file(packaging/changelog.in changelog @ONLY)
  foreach(name IN ITEMS celdemo.1 changelog)
    add_custom_command(OUTPUT ${name}.gz
      COMMAND gzip -9n -c ${name} > ${name}.gz
      DEPENDS ${PROJECT_BINARY_DIR}/${name}
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  endforeach()
  add_custom_target(debian_documents ALL DEPENDS celdemo.1.gz changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/celdemo.1.gz DESTINATION share/man/man1)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz README.md DESTINATION share/doc/celdemo)
  install(FILES LICENSE DESTINATION share/doc/celdemo RENAME copyright)
else()
  if(NOT WIN32)
    install(FILES ${manual_page} DESTINATION share/man/man1)
  endif()
  if(CELDEMO_PACKAGE STREQUAL "archive")
    install(FILES README.md LICENSE DESTINATION .)
  endif()
endif()

if(CELDEMO_PACKAGE STREQUAL "none")
  return()
endif()

set(CPACK_PACKAGE_NAME celdemo)
set(CPACK_PACKAGE_VENDOR "The celdemo authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "narrates, step by step, how a singly linked list is built")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 1)

if(CELDEMO_PACKAGE STREQUAL "archive")
  if(WIN32)
    set(CPACK_GENERATOR ZIP)
  else()
    set(CPACK_GENERATOR TGZ)
  endif()
  set(CPACK_PACKAGE_FILE_NAME celdemo-${PROJECT_VERSION}-${celdemo_os}-${celdemo_arch})
elseif(CELDEMO_PACKAGE STREQUAL "wasi")
  if(NOT celdemo_wasi)
    message(FATAL_ERROR "CELDEMO_PACKAGE wasi needs the WASI toolchain (cmake/wasm32-wasi.cmake)")
  endif()
  # Two plain files, copied from what was installed by a script of ours:
  # the module as linked and tested, not stripped a second time.
  set(CPACK_GENERATOR External)
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/wasi_package.cmake)
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_PACKAGE_FILE_NAME celdemo-${PROJECT_VERSION})
  set(CPACK_CELDEMO_PACKAGES ${CPACK_PACKAGE_DIRECTORY})
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/cpack)
elseif(CELDEMO_PACKAGE STREQUAL "deb")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${celdemo_deb_arch})
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The celdemo authors <celdemo@example.org>")
  # Below the summary, which is the synopsis.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "celdemo is a console program that teaches how the cells of a singly linked
list are created, linked together and walked. It creates three cells,
narrates every step in a fixed English sentence, prints the list after each
change and ends with a closing line. It takes no options and reads no input.")
  # Depends is computed by dpkg-shlibdeps from what the executable needs.
  # For a foreign architecture it must look in that architecture's library
  # directories, with that architecture's objdump: the project's own cpack
  # settings tell it which.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_settings.cmake)
endif()

include(CPack)
