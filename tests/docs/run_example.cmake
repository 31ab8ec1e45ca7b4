# Runs PROGRAM with standard input from INPUT and compares its standard output, byte
# for byte, with the file EXPECTED; the program must end with code 0 and write
# nothing on standard error.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" INPUT_FILE "${INPUT}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE code TIMEOUT 30)
file(READ "${EXPECTED}" expected)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with ${code}\nstderr: ${err}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} wrote on standard error:\n${err}")
endif()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} printed\n[${out}]\ninstead of\n[${expected}]")
endif()
