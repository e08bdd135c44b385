# The host library's tests call it directly, linked as any C host would link it.
target_link_libraries(test_hostlib PRIVATE kalwhost)
