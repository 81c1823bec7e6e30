# Moc for a header with signals added since the last build. Ninja reruns a
# target's automatic moc only when a file it read before changes; a header
# or source added since (the globs pick it up when the build configures
# itself again) is in no such list, so its class would go without moc. Call
# qb_autogen_follows_sources(<top source dir>) at the end of the top level:
# whenever a target's list of sources changes, its moc stamp goes and the
# next build runs moc for that target again.
function(qb_autogen_follows_sources dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(bin ${target} BINARY_DIR)
    string(SHA1 hash "${sources}")
    set(stamp ${bin}/CMakeFiles/${target}_autogen.dir/qb_sources.sha1)
    set(old "")
    if(EXISTS ${stamp})
      file(READ ${stamp} old)
    endif()
    if(NOT old STREQUAL hash)
      file(REMOVE ${bin}/${target}_autogen/timestamp)
      file(WRITE ${stamp} ${hash})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    qb_autogen_follows_sources(${sub})
  endforeach()
endfunction()
