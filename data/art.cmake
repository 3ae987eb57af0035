# Background pictures (.PCX) and icon files (.MWI), made at build time by our
# own tools from the sources in art/: one pair per question database, named
# after it. Add a database's name to MW_ART_SETS to give it its own pair.
#
# A set NAME is drawn from art/NAME.scene and art/NAME.icons when they exist,
# otherwise from art/GENERAL.scene and art/icons.txt. MW_ART_TITLE_NAME, when
# set, replaces the title written on the picture.
set(MW_ART_SETS GENERAL COMPUTER)

set(MW_ART_DIR ${CMAKE_CURRENT_SOURCE_DIR}/art)
foreach(name IN LISTS MW_ART_SETS)
  set(scene ${MW_ART_DIR}/${name}.scene)
  if(NOT EXISTS ${scene})
    set(scene ${MW_ART_DIR}/GENERAL.scene)
  endif()
  set(icons ${MW_ART_DIR}/${name}.icons)
  if(NOT EXISTS ${icons})
    set(icons ${MW_ART_DIR}/icons.txt)
  endif()
  set(title_args)
  if(DEFINED MW_ART_TITLE_${name})
    set(title_args --title "${MW_ART_TITLE_${name}}")
  endif()

  add_custom_command(
    OUTPUT ${MW_BUILD_DATA}/${name}.PCX
    COMMAND pcxgen ${title_args} ${scene} ${MW_BUILD_DATA}/${name}.PCX
    DEPENDS pcxgen ${scene} ${MW_ART_DIR}/title.font
    COMMENT "Drawing the background picture ${name}.PCX"
    VERBATIM)
  add_custom_command(
    OUTPUT ${MW_BUILD_DATA}/${name}.MWI
    COMMAND iconconv ${icons} ${MW_BUILD_DATA}/${name}.MWI
    DEPENDS iconconv ${icons}
    COMMENT "Converting the icons ${name}.MWI"
    VERBATIM)
  list(APPEND MW_DATA_OUTPUTS ${MW_BUILD_DATA}/${name}.PCX ${MW_BUILD_DATA}/${name}.MWI)
  install(FILES ${MW_BUILD_DATA}/${name}.PCX ${MW_BUILD_DATA}/${name}.MWI DESTINATION ${MW_DATADIR})
endforeach()
