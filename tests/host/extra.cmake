# The launcher's parts are tested in-process; the start tests also run the built zyvo-audio.
target_link_libraries(${exe} PRIVATE host_launch)
add_dependencies(${exe} host_app)
