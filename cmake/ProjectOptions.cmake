# Project-wide compiler settings, shared by every target through `tessera_options`.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# "" (none), "address" (ASan + UBSan) or "thread" (TSan).
set(TESSERA_SANITIZE "" CACHE STRING "Sanitizer build: '', 'address' or 'thread'")

find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# Standalone Asio is header-only; Debian ships no CMake package for it.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(tessera_asio INTERFACE)
target_include_directories(tessera_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(tessera_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(tessera_asio INTERFACE Threads::Threads)

add_library(tessera_options INTERFACE)
target_include_directories(tessera_options INTERFACE ${PROJECT_SOURCE_DIR})
# -fwrapv: signed overflow wraps as unchecked C# arithmetic does.
# -ffp-contract=off: no fused multiply-add, so float results round exactly as the peer's.
target_compile_options(tessera_options INTERFACE
    -Wall -Wextra -Wpedantic -fwrapv -ffp-contract=off)
target_link_libraries(tessera_options INTERFACE Threads::Threads)

if(TESSERA_SANITIZE STREQUAL "address")
    target_compile_options(tessera_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tessera_options INTERFACE -fsanitize=address,undefined)
elseif(TESSERA_SANITIZE STREQUAL "thread")
    target_compile_options(tessera_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    # Asio's headers use atomic_thread_fence, which TSan cannot model; GCC warns in every includer.
    target_compile_options(tessera_asio INTERFACE -Wno-tsan)
    target_link_options(tessera_options INTERFACE -fsanitize=thread)
elseif(NOT TESSERA_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TESSERA_SANITIZE must be '', 'address' or 'thread'")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Fuzzing.cmake)
