# The bundled question sets: each data/<source>.yaml is compiled with mwdc
# into ${MW_BUILD_DATA}/<NAME>.MWD, which the game plays with "mw NAME".
# A warning (a text too wide for its window, say) fails the build; with the
# game's font at hand the widths are measured exactly instead of estimated.
if(TARGET mwdc)
  set(MW_QUESTION_SETS
    GENERAL general.yaml
    COMPUTER computer.yaml)
  set(mwdc_flags --werror)
  set(mwdc_depends mwdc)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/FONT1.EGA)
    list(APPEND mwdc_flags --font ${CMAKE_CURRENT_SOURCE_DIR}/FONT1.EGA)
    list(APPEND mwdc_depends ${CMAKE_CURRENT_SOURCE_DIR}/FONT1.EGA)
  endif()
  while(MW_QUESTION_SETS)
    list(POP_FRONT MW_QUESTION_SETS set_name set_source)
    set(set_output ${MW_BUILD_DATA}/${set_name}.MWD)
    add_custom_command(
      OUTPUT ${set_output}
      COMMAND $<TARGET_FILE:mwdc> ${mwdc_flags} -o ${set_output} ${CMAKE_CURRENT_SOURCE_DIR}/${set_source}
      DEPENDS ${mwdc_depends} ${CMAKE_CURRENT_SOURCE_DIR}/${set_source}
      COMMENT "Compiling question set ${set_name}"
      VERBATIM)
    list(APPEND MW_DATA_OUTPUTS ${set_output})
    install(FILES ${set_output} DESTINATION ${MW_DATADIR})
  endwhile()
endif()
