# Builds an SQLite database file from the .sql files of one folder, run in name
# order by the sqlite3 tool; the file appears only when every statement ran.
#   cmake -DSQLITE3=<sqlite3> -DSQL_DIR=<folder> -DOUTPUT=<database> -P BuildDatabase.cmake
# Forms may keep their definitions in subfolders (forms/NN-name.sql); they
# run after the files of the folder itself.
file(GLOB_RECURSE sql_files "${SQL_DIR}/*.sql")
list(SORT sql_files)
set(tmp "${OUTPUT}.tmp")
file(REMOVE "${tmp}")
foreach(f IN LISTS sql_files)
  execute_process(
    COMMAND "${SQLITE3}" -bail -cmd "PRAGMA synchronous = OFF" "${tmp}"
    INPUT_FILE "${f}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "${f}: ${err}${out}")
  endif()
endforeach()
file(RENAME "${tmp}" "${OUTPUT}")
