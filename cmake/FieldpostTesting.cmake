# add_unit_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# One Qt Test executable per unit; runs headless and finds test fixtures under tests/data.
function(add_unit_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test fieldpost_testsupport ${T_LIBS})
  # A test that starts the whole workstation links it; the others link only what they name.
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(STRINGS "${source}" starts REGEX "#include \"tests/support/TempWorkstation.h\"")
    if(starts)
      target_link_libraries(${T_NAME} PRIVATE fieldpost_testworkstation)
    endif()
  endforeach()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FIELDPOST_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
    LABELS "${T_LABELS}"
    TIMEOUT 600)
endfunction()

# add_unit_tests(LIBS ...): every Test*.cpp of the calling folder becomes one unit test.
function(add_unit_tests)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Test*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(unit ${source} NAME_WE)
    add_unit_test(NAME ${unit} SOURCES ${source} LIBS ${T_LIBS})
  endforeach()
endfunction()
