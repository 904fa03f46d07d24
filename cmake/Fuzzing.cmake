# libFuzzer build (TESSERA_FUZZ=ON, clang only): every library is instrumented for coverage with
# AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz targets in fuzz/ link the libFuzzer driver.
# Use a separate build folder (scripts/fuzz.sh uses build-fuzz/).

option(TESSERA_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)

if(TESSERA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TESSERA_FUZZ needs clang (scripts/fuzz.sh configures clang++-16)")
    endif()
    if(NOT TESSERA_SANITIZE STREQUAL "")
        message(FATAL_ERROR "TESSERA_FUZZ brings its own sanitizers: leave TESSERA_SANITIZE empty")
    endif()
    set(TESSERA_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    target_compile_options(tessera_options INTERFACE
        -fsanitize=fuzzer-no-link ${TESSERA_FUZZ_SANITIZERS} -fno-omit-frame-pointer)
    target_link_options(tessera_options INTERFACE ${TESSERA_FUZZ_SANITIZERS})
endif()
