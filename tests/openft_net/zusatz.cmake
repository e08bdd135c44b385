# The end-to-end runs of kalw against the openFT host peer (OpenFtLauf.* and
# OpenFtLaufGross.*)
# carry the label openft_e2e besides the folder's own, so that
# `ctest -L openft_e2e` selects them. Set after the discovery of the tests.
set(_e2e ${CMAKE_CURRENT_BINARY_DIR}/test_openft_net_e2e_labels.cmake)
file(WRITE ${_e2e} "if(DEFINED test_openft_net_TESTS)
  foreach(t \${test_openft_net_TESTS})
    if(t MATCHES \"^OpenFtLauf(Gross)?\\\\.\")
      set_tests_properties(\${t} PROPERTIES LABELS \"openft_net;openft_e2e\")
    endif()
  endforeach()
endif()
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_e2e})
