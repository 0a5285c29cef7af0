# Compiles every file under resources/{strings,menus,accelerators,dialogs,help} into
# marlith_resources_core; a file added to one of those folders is picked up at the next build.
set(_res ${PROJECT_SOURCE_DIR}/resources)
file(GLOB MARLITH_RESOURCE_FILES CONFIGURE_DEPENDS
  ${_res}/strings/*.str ${_res}/menus/*.menu ${_res}/accelerators/*.acc
  ${_res}/dialogs/*.dlg ${_res}/help/*.txt)
string(REPLACE ";" "|" _res_list "${MARLITH_RESOURCE_FILES}")
set(_res_out ${CMAKE_BINARY_DIR}/generated/resources_data.cpp)
add_custom_command(OUTPUT ${_res_out}
  COMMAND ${CMAKE_COMMAND} -DOUT=${_res_out} -DROOT=${_res} "-DFILES=${_res_list}" -P ${_res}/embed.cmake
  DEPENDS ${MARLITH_RESOURCE_FILES} ${_res}/embed.cmake
  COMMENT "Compiling resources"
  VERBATIM)
target_sources(marlith_resources_core PRIVATE ${_res_out})
