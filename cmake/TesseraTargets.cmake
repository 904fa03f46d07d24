# Target helpers. Sources are globbed per folder so that adding a file needs no CMake edit.

# tessera_add_library(<target> DIRS <folders relative to this CMakeLists> DEPS <targets>)
function(tessera_add_library target)
    cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        # Header-only so far.
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE tessera_options ${ARG_DEPS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC tessera_options ${ARG_DEPS})
endfunction()

# The one time limit of every test, in seconds (ctest's --timeout does not override a test's own
# TIMEOUT, so this is the limit that holds; sanitizer builds under load need the room).
set(TESSERA_TEST_TIMEOUT 300 CACHE STRING "Time limit of each test in seconds")

# tessera_add_tests(<executable> LIBS <targets>): one GoogleTest executable from every .cpp below
# the current folder, registered with CTest.
function(tessera_add_tests name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${TESSERA_TEST_TIMEOUT})
endfunction()

# tessera_add_subdirectories(<folders>): adds the listed folders that already hold a CMakeLists.txt,
# so that the layout can be written down before every library has code.
macro(tessera_add_subdirectories)
    foreach(dir ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endmacro()
