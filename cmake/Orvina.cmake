# Shared build rules: warnings, sanitizers, and helpers that every subsystem uses so that the
# subsystems only list their sources and dependencies.

function(orvina_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT
                                               QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  if(ORVINA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(ORVINA_FUZZ)
    # Coverage for libFuzzer in every library a fuzz target links; undefined behaviour stops the run.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# orvina_add_library(<name> SOURCES ... [DEPS ...] [UI])
# A logic library must not link Qt6::Widgets; a UI library (UI flag) may. Every library is
# remembered so that the two programs link what exists.
function(orvina_add_library name)
  cmake_parse_arguments(ARG "UI" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  orvina_target_defaults(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_UI)
    set_property(GLOBAL APPEND PROPERTY ORVINA_UI_TARGETS ${name})
  else()
    get_target_property(_deps ${name} LINK_LIBRARIES)
    if(_deps MATCHES "Qt6::Widgets")
      message(FATAL_ERROR "${name}: a logic library must not link Qt6::Widgets")
    endif()
    set_property(GLOBAL APPEND PROPERTY ORVINA_LOGIC_TARGETS ${name})
  endif()
endfunction()

# orvina_add_test(<name> SOURCES ... [DEPS ...] [GUI] [RESOURCE_LOCK lock] [SERIAL] [QT_UNWINDS])
# One GoogleTest program; every test case becomes its own ctest test so that ctest can run them in
# parallel. GUI programs get a QApplication on the offscreen platform, the others a QCoreApplication.
function(orvina_add_test name)
  cmake_parse_arguments(ARG "GUI;SERIAL;QT_UNWINDS" "RESOURCE_LOCK;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  orvina_target_defaults(${name})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE orvina_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE orvina_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  set(_props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(ARG_RESOURCE_LOCK)
    list(APPEND _props RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_SERIAL)
    list(APPEND _props RUN_SERIAL TRUE)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  list(APPEND _props TIMEOUT ${ARG_TIMEOUT})
  # QT_UNWINDS: the program throws through Qt's event delivery on purpose (the application's error
  # guard catches it in notify()); Qt's frames are not exception-safe and leave the event's copies
  # behind, so leak detection is off for this program only. Addresses and undefined behaviour are
  # still checked.
  if(ARG_QT_UNWINDS AND ORVINA_SANITIZE)
    list(APPEND _props ENVIRONMENT_MODIFICATION ASAN_OPTIONS=set:detect_leaks=0)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
endfunction()

# orvina_forbid_widgets(<target>)
# Fails the configure when the target links Qt6::Widgets, directly or through any library it links.
# The check runs at the end of the configure, when every target has its final link list.
function(_orvina_collect_links target out_var)
  set(_seen ${${out_var}})
  if(NOT TARGET ${target} OR target IN_LIST _seen)
    return()
  endif()
  list(APPEND _seen ${target})
  get_target_property(_type ${target} TYPE)
  set(_links)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_direct ${target} LINK_LIBRARIES)
    if(_direct)
      list(APPEND _links ${_direct})
    endif()
  endif()
  get_target_property(_interface ${target} INTERFACE_LINK_LIBRARIES)
  if(_interface)
    list(APPEND _links ${_interface})
  endif()
  foreach(_link IN LISTS _links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
    if(TARGET ${_link})
      _orvina_collect_links(${_link} _seen)
    endif()
  endforeach()
  set(${out_var} ${_seen} PARENT_SCOPE)
endfunction()

function(_orvina_check_no_widgets target)
  set(_all)
  _orvina_collect_links(${target} _all)
  foreach(_forbidden Qt6::Widgets Qt::Widgets)
    if(_forbidden IN_LIST _all)
      message(FATAL_ERROR "${target} links ${_forbidden}; the headless program must stand without windows")
    endif()
  endforeach()
endfunction()

function(orvina_forbid_widgets target)
  # A deferred call reads its variables when it runs; the target's name is put in as text now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _orvina_check_no_widgets [[${target}]])")
endfunction()
