# One place for the flags every target of ours gets: warnings, and the sanitizers when asked.
function(kt_target_flags target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                                 -Wno-missing-field-initializers)
    endif()
    if(KT_FUZZ)
        # Coverage for the fuzzer and both sanitizers in every library a target links.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                                 -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    elseif(KT_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# kt_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(kt_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        # A folder whose first source is still to come: headers only for now.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    kt_target_flags(${name})
endfunction()

# kt_test(name SOURCES ... DEPS ...): a GoogleTest program registered with CTest.
function(kt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE KT_CONTENT_DIR="${KT_CONTENT_DIR}"
                                               KT_BINARY_DIR="${PROJECT_BINARY_DIR}")
    kt_target_flags(${name})
    include(GoogleTest)
    # Names without the printed parameter values: those are byte dumps for records, which change
    # from build to build; every parameterised suite names its rows instead.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

# kt_bench(name SOURCES ... DEPS ...): a Google Benchmark program.
function(kt_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE KT_CONTENT_DIR="${KT_CONTENT_DIR}")
    kt_target_flags(${name})
endfunction()

# Adds every direct subfolder of dir that has a CMakeLists.txt, in name order, but for the folders
# named in KT_SKIP_FOLDERS (those a build has no use for).
macro(kt_add_subdirectories dir)
    file(GLOB _kt_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT _kt_children)
    foreach(_kt_child ${_kt_children})
        if(_kt_child IN_LIST KT_SKIP_FOLDERS)
            continue()
        endif()
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${_kt_child}/CMakeLists.txt)
            add_subdirectory(${dir}/${_kt_child})
        endif()
    endforeach()
endmacro()

# kt_tests_in_folder(DEPS ...): every *_test.cpp of the current folder becomes its own test
# program named <folder>_<file>, so one broken suite does not hold up the others.
function(kt_tests_in_folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(t ${tests})
        get_filename_component(stem ${t} NAME_WE)
        kt_test(${folder}_${stem} SOURCES ${t} DEPS ${ARG_DEPS})
    endforeach()
endfunction()
