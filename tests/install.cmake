# Installing: where the program finds its sounds (no window), the install into a temporary prefix
# started from its menu entry (under a virtual X server), and the Debian package. The package test
# that installs system-wide runs only with TORVELIN_SYSTEM_INSTALL_TEST=1 (CI sets it); elsewhere
# it reports itself skipped.
if(TARGET torvelin)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui)
  find_program(TORVELIN_XVFB_RUN xvfb-run REQUIRED)
  list(JOIN TORVELIN_ICON_SIZES " " icon_sizes)

  torvelin_add_test(install_lookup_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/install_lookup_test.cpp
    LIBS torvelin_shell_lib)

  # `cpack -G DEB` into <build>/deb, the package's files and dependencies checked.
  add_test(NAME install_deb_tests
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/install_deb_test.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_BINARY_DIR}/deb ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${TORVELIN_APP_ID}
                   "${icon_sizes}")
  set_tests_properties(install_deb_tests PROPERTIES TIMEOUT 600 FIXTURES_SETUP torvelin_deb)

  add_executable(install_tests ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp)
  target_link_libraries(install_tests PRIVATE Qt6::Core Qt6::Gui GTest::gtest)
  torvelin_test_needs(install_tests SOUNDS TARGETS torvelin torvelin-trace torvelin_icons torvelin_man_pages)
  target_compile_definitions(install_tests PRIVATE
    TORVELIN_BUILD_DIR="${CMAKE_BINARY_DIR}" TORVELIN_DEB_DIR="${CMAKE_BINARY_DIR}/deb"
    TORVELIN_VERSION="${PROJECT_VERSION}" TORVELIN_APP_ID="${TORVELIN_APP_ID}"
    TORVELIN_ICON_SIZES="${icon_sizes}" CMAKE_COMMAND="${CMAKE_COMMAND}")
  set(xvfb ${TORVELIN_XVFB_RUN} -a -s "-screen 0 1280x1024x24 -noreset")
  add_test(NAME install_tests
           COMMAND ${xvfb} $<TARGET_FILE:install_tests> --gtest_filter=Installed.*)
  set_tests_properties(install_tests PROPERTIES TIMEOUT 600 RESOURCE_LOCK xvfb)
  # Changes the machine: alone, after the package is built.
  add_test(NAME system_install_tests
           COMMAND ${xvfb} $<TARGET_FILE:install_tests> --gtest_filter=SystemInstall.*)
  set_tests_properties(system_install_tests PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE RESOURCE_LOCK xvfb
    FIXTURES_REQUIRED torvelin_deb SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
