# Helpers shared by the subsystem folders.
#
# morlex_library(<name> [DEPS <targets>...]) builds a static library from every .cpp of the calling folder.
# The subsystems below the NX export call each other (the base tools log through the run engine, the
# engine reads options, the options mirror into the NX wrapper), so the link cycle among these static
# libraries is declared as it is and CMake repeats them on the link line.
function(morlex_library name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    # A folder that holds only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  set_target_properties(${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
  if(MORLEX_PCH)
    # The standard headers most units include, parsed once per library.
    target_precompile_headers(${name} PRIVATE <algorithm> <functional> <map> <memory> <set> <sstream> <string>
                              <vector>)
  endif()
endfunction()

# morlex_test(<name> [DEPS <targets>...]) builds one GoogleTest executable from every .cpp of the calling
# folder and registers its tests with CTest.
function(morlex_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} morlex_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MORLEX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    MORLEX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(MORLEX_PCH)
    # GoogleTest's headers are most of the compile time of a test source.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <filesystem> <fstream> <functional> <map>
                              <sstream> <string> <vector>)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
