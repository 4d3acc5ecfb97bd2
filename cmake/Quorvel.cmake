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
  # Every library a test names is loaded, so its compiled-in string table and
  # command catalogue are there even when the test calls none of its code.
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Each property holds one variable: the test discovery splits a list value and
  # keeps only its first element. The shared test main sets the offscreen platform.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QUORVEL_BIN_DIR=${QUORVEL_BIN_DIR}"
      ENVIRONMENT_MODIFICATION "QUORVEL_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}"
      TIMEOUT 300)
endfunction()

# Builds an SQLite database file at build time from the .sql files of one folder,
# run in name order by the sqlite3 tool (see BuildDatabase.cmake), and a target
# that stands for it.
function(quorvel_build_database output)
  cmake_parse_arguments(DB "" "TARGET;SQL_DIR" "" ${ARGN})
  find_program(SQLITE3_EXECUTABLE sqlite3 REQUIRED)
  file(GLOB_RECURSE sql_files CONFIGURE_DEPENDS ${DB_SQL_DIR}/*.sql)
  get_filename_component(name ${output} NAME)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSQLITE3=${SQLITE3_EXECUTABLE} -DSQL_DIR=${DB_SQL_DIR}
            -DOUTPUT=${output} -P ${PROJECT_SOURCE_DIR}/cmake/BuildDatabase.cmake
    DEPENDS ${sql_files} ${PROJECT_SOURCE_DIR}/cmake/BuildDatabase.cmake
    COMMENT "Building ${name}"
    VERBATIM)
  add_custom_target(${DB_TARGET} ALL DEPENDS ${output})
endfunction()
