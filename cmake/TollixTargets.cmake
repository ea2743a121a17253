# Helpers that keep the per-folder CMake files short and alike.

# Headers are included as "folder/Type.h". The windows (src/ui) sit on top
# of everything else, so the libraries below them see the source folders
# through a tree that has no ui/ in it: a model file that includes a
# window's header fails to build instead of reaching upwards. Only the
# windows' library publishes ui/.
set(TOLLIX_BELOW_UI_INCLUDE ${PROJECT_BINARY_DIR}/include/below-ui)
set(TOLLIX_UI_INCLUDE ${PROJECT_BINARY_DIR}/include/ui)
file(MAKE_DIRECTORY ${TOLLIX_BELOW_UI_INCLUDE} ${TOLLIX_UI_INCLUDE})
file(GLOB tollix_source_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS
  RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
foreach(folder IN LISTS tollix_source_folders)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder})
    if(folder STREQUAL "ui")
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${TOLLIX_UI_INCLUDE}/${folder} SYMBOLIC)
    else()
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${TOLLIX_BELOW_UI_INCLUDE}/${folder}
        SYMBOLIC)
    endif()
  endif()
endforeach()

# tollix_add_library(<name> SOURCES ... [DEPS ...] [WINDOWS])
# A static library for one folder of src/; WINDOWS for the one that may
# include ui/ headers.
function(tollix_add_library name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${TOLLIX_BELOW_UI_INCLUDE})
  if(ARG_WINDOWS)
    target_include_directories(${name} PUBLIC ${TOLLIX_UI_INCLUDE})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tollix_add_test(<name> SOURCES ... [DEPS ...] [ENVIRONMENT ...] [TEST_FILTER ...])
# One GoogleTest executable; each test case becomes a CTest test (those that
# TEST_FILTER, a GoogleTest filter, lets through, when given).
function(tollix_add_test name)
  cmake_parse_arguments(ARG "" "TEST_FILTER" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tollix_test_support GTest::gtest GTest::gmock)
  if(NOT ARG_TEST_FILTER)
    set(ARG_TEST_FILTER "*")
  endif()
  # Listing the cases starts the executable once; on a loaded machine that
  # took longer than CMake's default of 5 s and failed the whole run.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    TEST_FILTER "${ARG_TEST_FILTER}"
    PROPERTIES TIMEOUT 300 ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()

# tollix_add_bench(<name> SOURCES ... [DEPS ...])
function(tollix_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
