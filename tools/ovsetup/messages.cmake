# The message catalogue and the help pages: data/messages.txt and data/help/*.txt compiled
# into MESSAGES.SYS and HELP.SYS, and written back out as text.
add_library(ov_setup_messages
  ${CMAKE_CURRENT_LIST_DIR}/catalogue_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/help_pages.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_catalogue.cc
)
target_include_directories(ov_setup_messages PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ov_setup_messages PUBLIC ov_store ov_ui ov_console)
