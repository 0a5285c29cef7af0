# Files that compile on their own instead of inside a unity source: their file-scope names clash
# with a neighbour's.
set(MARLITH_UNITY_SKIPS
  analysis/shading.cpp
  analysis/solution_window.cpp
  analysis/time_windows.cpp
  analysis/trace_dialog.cpp
  analysis/trajectory_trace_dialog.cpp
  document/core/item_compile.cpp
  document/core/item_texts.cpp
  document/core/numeric_integrals.cpp
  document/integral_dialogs.cpp
  document/inventory_dialog.cpp
  document/inventory_ops.cpp
  document/param_dialogs.cpp
  document/plot0_frames.cpp
  document/plot111_win.cpp
  document/plot11_win.cpp
  document/plot1_win.cpp
  document/plot_animation.cpp
  document/plot_win.cpp
  document/plot_zoom.cpp
  document/table_win.cpp
  plot2d/explicit_curve.cpp
  plot2d/guess_win.cpp
  plot2d/integral_curve.cpp
  plot2d/integration_dialogs.cpp
  plot2d/integration_tools.cpp
  plot2d/log_win.cpp
  plot2d/mapping/map2_domain.cpp
  plot2d/mapping/map2_win.cpp
  plot2d/overlays_2d.cpp
  plot2d/plot2_commands.cpp
  plot2d/polar_parametric.cpp
  plot2d/roulette.cpp
  plot3d/core/item_geometry.cpp
  plot3d/level_window.cpp
  plot3d/plot3_spin.cpp
  plot3d/plot3_view.cpp
  plot3d/stereogram_dialog.cpp
  plot3d/stereogram_window.cpp
  plot3d/surface_intersections.cpp
  plot3d/tool_launchers_3d.cpp
  tests/analysis/shading_test.cpp
  tests/analysis/solution_window_test.cpp
  tests/analysis/time_windows_test.cpp
  tests/canvas/canvas_window_test.cpp
  tests/canvas/core/export_pictex_test.cpp
  tests/canvas/core/export_readers_test.cpp
  tests/canvas/core/export_svg_test.cpp
  tests/canvas/core/picture_records_test.cpp
  tests/canvas/core/world_view_test.cpp
  tests/canvas/export_commands_test.cpp
  tests/canvas/export_session_test.cpp
  tests/canvas/golden_exports_test.cpp
  tests/canvas/grid_win_test.cpp
  tests/canvas/osb_wing_test.cpp
  tests/canvas/osb_winm_test.cpp
  tests/canvas/osb_wint_test.cpp
  tests/document/core/numeric_integrals_test.cpp
  tests/document/entry_dialog_test.cpp
  tests/document/family_dialogs_test.cpp
  tests/document/integral_dialogs_test.cpp
  tests/document/inventory_ops_test.cpp
  tests/document/plot111_win_test.cpp
  tests/document/plot11_win_test.cpp
  tests/document/plot_animation_test.cpp
  tests/document/plot_curves_test.cpp
  tests/document/plot_file_fuzz/plot_file_replay_test.cpp
  tests/document/plot_file_shot_test.cpp
  tests/document/plot_file_win_test.cpp
  tests/document/plot_geometry_test.cpp
  tests/document/plot_integrals_test.cpp
  tests/document/plot_intrinsic_test.cpp
  tests/formula/core/evaluator_integer_args_test.cpp
  tests/formula/core/evaluator_test.cpp
  tests/plot2d/explicit_curve_test.cpp
  tests/plot2d/integration_tools_test.cpp
  tests/plot2d/item_drawers_test.cpp
  tests/plot2d/item_export_test.cpp
  tests/plot2d/mapping_test.cpp
  tests/plot2d/overlays_projections_test.cpp
  tests/plot2d/plot2_view_test.cpp
  tests/plot3d/core/view_geometry_test.cpp
  tests/plot3d/double_integral_stereogram_test.cpp
  tests/plot3d/plot3_updates_test.cpp
  tests/shell/file_msg_win_test.cpp
  tests/shell/plot_window_test.cpp
)
# Marks the skipped files among a target's sources (source properties belong to the directory that
# declares the target, so this runs where the target is made).
function(marlith_unity_skips target)
  get_target_property(sources ${target} SOURCES)
  foreach(f IN LISTS sources)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
    if(rel IN_LIST MARLITH_UNITY_SKIPS)
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
