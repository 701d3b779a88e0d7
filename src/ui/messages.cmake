# Messages by number and help pages by id (MESSAGES.SYS, HELP.SYS).
add_library(ov_messages
  ${CMAKE_CURRENT_LIST_DIR}/help.cc
  ${CMAKE_CURRENT_LIST_DIR}/messages.cc
)
target_link_libraries(ov_messages PUBLIC ov_ui ov_store fmt::fmt)
