# The IDE's pictures: drawn at build time by tools/artwork and embedded into tolmo_ide as the
# Qt resources :/artwork/icons/NAME.png and :/artwork/pictures/NAME.png.
find_package(Qt6 REQUIRED COMPONENTS Gui)

set(TOLMO_ARTWORK_ICONS
  run step pause stop check breakpoint visualisation view2d view3d stereo axes resetview
  workplace-graphic workplace-text workplace-structure publish
  file-new file-open file-save project-new project-open project-save close)
set(TOLMO_ARTWORK_PICTURES
  splash welcome welcome-new welcome-open welcome-examples
  message-info message-error message-success tree-project tree-file tree-file-outside tree-folder)

file(GLOB _artwork_gen_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/artwork/*.cpp)
add_executable(tolmo_artwork_gen ${_artwork_gen_src})
set_target_properties(tolmo_artwork_gen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(tolmo_artwork_gen PRIVATE Qt6::Gui)

set(_artwork_dir ${CMAKE_BINARY_DIR}/generated/artwork)
set(_artwork_files "")
foreach(_name IN LISTS TOLMO_ARTWORK_ICONS)
  list(APPEND _artwork_files ${_artwork_dir}/icons/${_name}.png ${_artwork_dir}/icons/${_name}@2x.png)
endforeach()
foreach(_name IN LISTS TOLMO_ARTWORK_PICTURES)
  list(APPEND _artwork_files ${_artwork_dir}/pictures/${_name}.png)
endforeach()
# The program's icon: embedded for the window, installed for the desktop menu.
set(TOLMO_APP_ICON_SIZES 32 48 64 128 256)
foreach(_size IN LISTS TOLMO_APP_ICON_SIZES)
  list(APPEND _artwork_files ${_artwork_dir}/app/tolmo3d-${_size}.png)
  install(FILES ${_artwork_dir}/app/tolmo3d-${_size}.png
          DESTINATION share/icons/hicolor/${_size}x${_size}/apps RENAME tolmo3d.png)
endforeach()

add_custom_command(
  OUTPUT ${_artwork_files}
  COMMAND tolmo_artwork_gen ${_artwork_dir}
  DEPENDS tolmo_artwork_gen
  COMMENT "Drawing the IDE's pictures"
  VERBATIM)
set_source_files_properties(${_artwork_files} PROPERTIES GENERATED TRUE)

# rcc is run by hand and its output compiled into tolmo_ide, so the resources need no Qt
# targets where tolmo_ide is linked; Artwork.cpp's Q_INIT_RESOURCE keeps them in the link.
set(_artwork_qrc ${_artwork_dir}/tolmo_artwork.qrc)
set(_qrc_text "<RCC>\n  <qresource prefix=\"/artwork\">\n")
foreach(_file IN LISTS _artwork_files)
  file(RELATIVE_PATH _rel ${_artwork_dir} ${_file})
  string(APPEND _qrc_text "    <file>${_rel}</file>\n")
endforeach()
string(APPEND _qrc_text "  </qresource>\n</RCC>\n")
file(GENERATE OUTPUT ${_artwork_qrc} CONTENT "${_qrc_text}")

set(_artwork_cpp ${_artwork_dir}/qrc_tolmo_artwork.cpp)
add_custom_command(
  OUTPUT ${_artwork_cpp}
  COMMAND Qt6::rcc --name tolmo_artwork --output ${_artwork_cpp} ${_artwork_qrc}
  DEPENDS ${_artwork_qrc} ${_artwork_files}
  COMMENT "Embedding the IDE's pictures"
  VERBATIM)
target_sources(tolmo_ide PRIVATE ${_artwork_cpp})
