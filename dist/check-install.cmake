# cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -P check-install.cmake
# Installs into PREFIX and checks that everything a desktop looks for is where it
# looks for it.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
  bin/tandem
  bin/tandem-cli
  share/applications/org.tandem.Tandem.desktop
  share/metainfo/org.tandem.Tandem.metainfo.xml
  share/icons/hicolor/scalable/apps/org.tandem.Tandem.svg
  share/man/man1/tandem.1.gz
  share/man/man1/tandem-cli.1.gz
  share/doc/tandem/copyright
  share/doc/tandem/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/org.tandem.Tandem.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed: ${expected}")
