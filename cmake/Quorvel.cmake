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

# Test code is compiled for a quick build: little optimisation and line tables
# only. The libraries it tests are built as the program is.
set(QUORVEL_TEST_COMPILE_OPTIONS $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og$<SEMICOLON>-g1>)

# Qt's test library without the folder-specific definitions its target adds, which
# would keep the tests from sharing one precompiled header.
function(quorvel_use_qt_test target)
  target_link_libraries(${target} PUBLIC $<LINK_ONLY:Qt6::Test>)
  target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE QT_TESTLIB_LIB)
endfunction()

# The tests of one folder: each call makes an object library of its sources, named
# as the call says (the folder may add dependencies, include folders or resources to
# it), and the folder's one test program links them all and is registered with
# ctest test by test. Every test runs offscreen with its settings and data folders
# redirected to a temporary folder (see the shared test main).
function(quorvel_add_test target)
  cmake_parse_arguments(QT "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} OBJECT ${QT_SOURCES})
  target_link_libraries(${target} PUBLIC ZXTestMain ${QT_LIBS} GTest::gtest)
  quorvel_use_qt_test(${target})
  target_compile_options(${target} PRIVATE ${QUORVEL_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM QuorvelTestPch)
  get_directory_property(program QUORVEL_TEST_PROGRAM)
  if(NOT program)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/tests$" "" folder "${folder}")
    string(MAKE_C_IDENTIFIER "${folder}" id)
    set(program "Tests_${id}")
    set_directory_properties(PROPERTIES QUORVEL_TEST_PROGRAM ${program})
    add_executable(${program})
    set_target_properties(${program} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Every library a test names is loaded, so its compiled-in string table and
    # command catalogue are there even when the test calls none of its code.
    target_link_options(${program} PRIVATE "LINKER:--no-as-needed")
    # Each property holds one variable: the test discovery splits a list value and
    # keeps only its first element. The shared test main sets the offscreen platform.
    gtest_discover_tests(${program}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES
        ENVIRONMENT "QUORVEL_BIN_DIR=${QUORVEL_BIN_DIR}"
        ENVIRONMENT_MODIFICATION "QUORVEL_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}"
        TIMEOUT 300)
  endif()
  target_link_libraries(${program} PRIVATE ${target})
endfunction()

# The targets that own the precompiled headers: Qt's for the libraries and
# programs, Qt's, GoogleTest's and the test support's for the tests. Each is
# compiled once and read by every target of its kind, all of them
# position-independent with the same flags.
function(quorvel_add_pch_owners)
  set(dir ${PROJECT_SOURCE_DIR}/cmake/pch)
  add_library(QuorvelPch OBJECT ${dir}/Pch.cpp)
  target_link_libraries(QuorvelPch PRIVATE Qt6::Widgets Qt6::Sql)
  target_precompile_headers(QuorvelPch PRIVATE ${dir}/QtPch.h)
  set_target_properties(QuorvelPch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

  add_library(QuorvelTestPch OBJECT ${dir}/Pch.cpp)
  target_include_directories(QuorvelTestPch PRIVATE ${PROJECT_SOURCE_DIR}/libraries/shared
    ${PROJECT_SOURCE_DIR}/libraries/shared/testsupport)
  target_link_libraries(QuorvelTestPch PRIVATE GTest::gtest Qt6::Widgets Qt6::Sql)
  quorvel_use_qt_test(QuorvelTestPch)
  target_compile_options(QuorvelTestPch PRIVATE ${QUORVEL_TEST_COMPILE_OPTIONS})
  target_precompile_headers(QuorvelTestPch PRIVATE ${dir}/QtPch.h ${dir}/TestPch.h)
  set_target_properties(QuorvelTestPch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# True when a source of the target, or the header of the same name beside it,
# declares a Qt meta-object: only those targets need moc.
function(quorvel_needs_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(srcdir ${target} SOURCE_DIR)
  set(found FALSE)
  foreach(src IN LISTS sources)
    if(src MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src ${srcdir}/${src})
    endif()
    get_filename_component(ext ${src} LAST_EXT)
    get_filename_component(base ${src} NAME_WLE)
    get_filename_component(sdir ${src} DIRECTORY)
    set(candidates ${src})
    if(ext STREQUAL ".cpp")
      list(APPEND candidates ${sdir}/${base}.h)
    endif()
    foreach(c IN LISTS candidates)
      if(c MATCHES "\\.(cpp|h)$" AND EXISTS ${c})
        file(STRINGS ${c} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(hits)
          set(found TRUE)
          break()
        endif()
      endif()
    endforeach()
    if(found)
      break()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# For every target of the tree below dir: moc only where a class needs it, and the
# precompiled headers of its kind.
function(quorvel_tune_targets dir)
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      quorvel_needs_moc(${t} moc)
      if(NOT moc)
        set_target_properties(${t} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
      endif()
    endif()
    if(t MATCHES "^Quorvel(Test)?Pch$" OR type STREQUAL "OBJECT_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    if(NOT sources)
      continue()
    endif()
    # Only targets that read Qt's widgets and SQL already: the headers must resolve
    # the same for every reader.
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs MATCHES "Qt6::Widgets|ZXShared|QuorvelDbSql|QuorvelSession|FormEngine|QuorvelApp|ApptScreens|CustomerScreens|CalendarScreen|AlertsReports|BackupProgram|PlatformReports")
      target_precompile_headers(${t} REUSE_FROM QuorvelPch)
    endif()
  endforeach()
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quorvel_tune_targets(${sub})
  endforeach()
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
