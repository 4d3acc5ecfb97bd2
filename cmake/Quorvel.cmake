# Helpers shared by every folder of the tree.

# Compiles a deliverable's string table (data/strings/<name>.txt) into it as the
# Qt resource :/strings/<name>.txt.
function(quorvel_add_string_table target name)
  set(src ${PROJECT_SOURCE_DIR}/data/strings/${name}.txt)
  qt_add_resources(${target} "strings_${name}"
    PREFIX "/strings"
    BASE ${PROJECT_SOURCE_DIR}/data/strings
    FILES ${src})
endfunction()

# Compiles a deliverable's named-command catalogue (data/commands/<name>.sql) into it
# as the Qt resource :/commands/<name>.sql. A deliverable whose catalogue is not
# written yet still builds; running a command then reports the missing catalogue.
function(quorvel_add_command_catalogue target name)
  set(src ${PROJECT_SOURCE_DIR}/data/commands/${name}.sql)
  if(EXISTS ${src})
    qt_add_resources(${target} "commands_${name}"
      PREFIX "/commands"
      BASE ${PROJECT_SOURCE_DIR}/data/commands
      FILES ${src})
  else()
    message(STATUS "${target}: no command catalogue at ${src}")
  endif()
endfunction()

# A GoogleTest program of one folder's tests, registered with ctest test by test.
# Every test runs offscreen with its settings and data folders redirected to a
# temporary folder (see the shared test main).
function(quorvel_add_test target)
  cmake_parse_arguments(QT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${QT_SOURCES})
  target_link_libraries(${target} PRIVATE ZXTestMain ${QT_LIBS} GTest::gtest Qt6::Test)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORVEL_BIN_DIR=${QUORVEL_BIN_DIR};QUORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      TIMEOUT 300)
endfunction()
