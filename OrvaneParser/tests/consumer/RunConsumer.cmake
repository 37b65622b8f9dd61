# Configures, builds and runs the consumer programs against the built library.
# Variables: SOURCE_DIR BINARY_DIR CXX_COMPILER BUILD_TYPE CXX_FLAGS LINK_FLAGS
# INCLUDE_DIR LIBRARY.
file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}"
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
    "-DORVANEPARSER_INCLUDE_DIR=${INCLUDE_DIR}"
    "-DORVANEPARSER_LIBRARY=${LIBRARY}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the consumer failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the consumer failed")
endif()
foreach(standard 17 20 23)
  execute_process(COMMAND "${BINARY_DIR}/consumer${standard}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the consumer built as C++${standard} failed: ${result}")
  endif()
endforeach()
