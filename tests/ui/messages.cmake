# Messages, help and their installation data.
ov_test(messages_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/help_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/installation_data_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/messages_test.cc
  LIBS ov_messages ov_setup_messages ov_testing)
