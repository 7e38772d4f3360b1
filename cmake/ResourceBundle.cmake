# Builds a Qt binary resource bundle (.rcc) keyed by resource name and kind.
#
# orvina_add_resource_bundle(<target> OUTPUT <file.rcc> VERSION <major.minor>
#                            [SOURCE_DIR <dir>] [GENERATED <alias=path> ...] [DEPENDS <target> ...])
#
# Names inside the bundle (below ":/ovres/"):
#   sounds/*     -> wave/<name without extension>
#   pictures/*   -> bitmap/<name without extension>
#   help/*       -> help/<file name>
#   strings/*    -> strings/<file name>
#   anything else -> raw/<name without its last extension>
#   version      -> the bundle's own major.minor
function(orvina_add_resource_bundle target)
  cmake_parse_arguments(ARG "" "OUTPUT;VERSION;SOURCE_DIR" "GENERATED;DEPENDS" ${ARGN})
  set(_work ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(MAKE_DIRECTORY ${_work})
  file(WRITE ${_work}/version.txt.in "${ARG_VERSION}")
  configure_file(${_work}/version.txt.in ${_work}/version.txt COPYONLY)

  set(_entries "    <file alias=\"version\">${_work}/version.txt</file>\n")
  set(_deps ${_work}/version.txt)
  if(ARG_SOURCE_DIR)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS RELATIVE ${ARG_SOURCE_DIR} ${ARG_SOURCE_DIR}/*)
    foreach(rel IN LISTS _files)
      if(rel MATCHES "(^|/)(CMakeLists.txt|README.md)$" OR rel MATCHES "^tools/")
        continue()
      endif()
      get_filename_component(_name ${rel} NAME)
      get_filename_component(_base ${rel} NAME_WLE)
      if(rel MATCHES "^sounds/")
        set(_alias "wave/${_base}")
      elseif(rel MATCHES "^pictures/")
        set(_alias "bitmap/${_base}")
      elseif(rel MATCHES "^help/")
        set(_alias "help/${_name}")
      elseif(rel MATCHES "^strings/")
        set(_alias "strings/${_name}")
      else()
        set(_alias "raw/${_base}")
      endif()
      string(APPEND _entries "    <file alias=\"${_alias}\">${ARG_SOURCE_DIR}/${rel}</file>\n")
      list(APPEND _deps ${ARG_SOURCE_DIR}/${rel})
    endforeach()
  endif()
  foreach(pair IN LISTS ARG_GENERATED)
    string(REPLACE "=" ";" _pair "${pair}")
    list(GET _pair 0 _alias)
    list(GET _pair 1 _path)
    string(APPEND _entries "    <file alias=\"${_alias}\">${_path}</file>\n")
    list(APPEND _deps ${_path})
  endforeach()
  file(GENERATE OUTPUT ${_work}/bundle.qrc
       CONTENT "<!DOCTYPE RCC><RCC version=\"1.0\">\n  <qresource prefix=\"/ovres\">\n${_entries}  </qresource>\n</RCC>\n")
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND Qt6::rcc -binary --no-compress ${_work}/bundle.qrc -o ${ARG_OUTPUT}
    DEPENDS ${_deps} ${_work}/bundle.qrc ${ARG_DEPENDS}
    COMMENT "Resource bundle ${ARG_OUTPUT}")
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()
