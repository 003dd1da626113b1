# Imported targets for the Debian packages the folders link against.
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
find_package(nlohmann_json REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET liblzma)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)

# Helper: a test executable from sources, discovered test by test.
# solvane_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
include(GoogleTest)
function(solvane_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} test_support GTest::gtest_main GTest::gmock)
  # Test discovery flattens label lists, so the labels travel as one joined label;
  # ctest -L takes a regular expression, so "-L threaded" still finds "engine-threaded".
  string(REPLACE ";" "-" labels "${T_LABELS}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# solvane_link_whole(TARGET LIB...): links each library whole into TARGET. Component classes
# named only by scene or bundle data, and script families, register from static objects that
# nothing else pulls in; a plain link drops them silently. List users first, so that no
# archive has to appear twice on the link line; the overrides make every other use of the
# libraries whole too.
function(solvane_link_whole target)
  foreach(lib IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()
