# Installs the build into PREFIX and runs the installed programs from there, away from the build
# tree: tolmo draws an installed example with its material and model, tolmo3d answers --version
# without a display.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P InstallTest.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(program_dir "${PREFIX}/lib/tolmo3d")
foreach(path
    bin/tolmo bin/tolmo3d
    lib/tolmo3d/tolmo lib/tolmo3d/tolmo3d lib/tolmo3d/znak_wodny.tga
    lib/tolmo3d/modele/tolmo/tolmo.3ds "lib/tolmo3d/Materiały/drewno.jpg"
    "lib/tolmo3d/Przykłady/Materiały/Domek.tgo" "lib/tolmo3d/Zadania/01 Kwadrat.tzad"
    lib/tolmo3d/pomoc/index.html lib/tolmo3d/pomoc/polecenia/idz.html lib/tolmo3d/pomoc/obrazy/idz.jpg
    share/applications/tolmo3d.desktop share/mime/packages/tolmo3d.xml share/doc/tolmo3d/copyright
    share/icons/hicolor/48x48/apps/tolmo3d.png
    share/icons/hicolor/256x256/apps/tolmo3d.png)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# Copied out of the install, so nothing of the build tree can be reached through the program's path.
set(work "${PREFIX}/../install-test-work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
file(COPY "${program_dir}/Przykłady/Materiały/Domek.tgo" DESTINATION "${work}")

# The installed tolmo finds its materials beside itself: a material it does not know is drawn
# without texture, which shows in the scene as a texture id of 0.
execute_process(COMMAND "${PREFIX}/bin/tolmo" run "${work}/Domek.tgo" --no-wait --scene
                        --image "${work}/domek.jpg" --size 320x240
                WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE result OUTPUT_VARIABLE scene ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installed tolmo failed (${result}): ${errors}")
endif()
if(NOT scene MATCHES "Polygon Texture [1-9]")
  message(FATAL_ERROR "installed tolmo did not find its materials:\n${scene}")
endif()
file(SIZE "${work}/domek.jpg" picture_size)
if(picture_size LESS 1000)
  message(FATAL_ERROR "installed tolmo wrote no picture")
endif()

# A pupil's square checked against the installed exercise, read from the read-only install.
file(WRITE "${work}/kwadrat.tgo" "POWTÓRZ 4 [NP 100 PW 90]\r\n")
execute_process(COMMAND "${PREFIX}/bin/tolmo" compare "${work}/kwadrat.tgo" "${program_dir}/Zadania/01 Kwadrat.tzad"
                WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE result OUTPUT_VARIABLE verdict ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installed tolmo compare failed (${result}): ${verdict}${errors}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        "${PREFIX}/bin/tolmo3d" --version
                WORKING_DIRECTORY "${work}"
                RESULT_VARIABLE result OUTPUT_VARIABLE version ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT version MATCHES "${VERSION}")
  message(FATAL_ERROR "installed tolmo3d --version failed (${result}): ${version}${errors}")
endif()
message(STATUS "installed programs run: ${version}")
