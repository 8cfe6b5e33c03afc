# add_unit_test(NAME name SOURCES ... LIBS ...)
# One Qt Test executable per unit; runs headless and finds test fixtures under tests/data.
function(add_unit_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test fieldpost_testsupport ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FIELDPOST_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    LABELS "${T_LABELS}"
    TIMEOUT 600)
endfunction()
