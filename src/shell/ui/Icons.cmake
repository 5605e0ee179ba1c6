# The program's icons, copied at configure time from an installed icon theme
# (Debian's breeze-icon-theme) into the windows' resources, so the counter
# looks the same whatever the desktop's theme. Each entry: the name the code
# asks for, and the file under the theme's folder (links are followed).
set(ORVANEL_ICON_THEME "/usr/share/icons/breeze" CACHE PATH "Icon theme the program's icons are copied from")
set(ORVANEL_ICONS
  accessories-calculator apps/48/accessories-calculator.svg
  application-exit actions/22/application-exit.svg
  backup actions/22/backup.svg
  configure actions/22/configure.svg
  dialog-cancel actions/22/dialog-cancel.svg
  dialog-ok actions/22/dialog-ok.svg
  dialog-ok-apply actions/22/dialog-ok-apply.svg
  document-edit actions/22/document-edit.svg
  document-export actions/22/document-export.svg
  document-new actions/22/document-new.svg
  document-open actions/22/document-open.svg
  document-preview actions/22/document-preview.svg
  document-print actions/22/document-print.svg
  document-revert actions/22/document-revert.svg
  document-save actions/22/document-save.svg
  document-scan actions/22/document-scan.svg
  download actions/22/download.svg
  draw-brush actions/22/draw-brush.svg
  edit-delete actions/22/edit-delete.svg
  games-highscores actions/22/games-highscores.svg
  go-down actions/22/go-down.svg
  go-first actions/22/go-first.svg
  go-last actions/22/go-last.svg
  go-next actions/22/go-next.svg
  go-previous actions/22/go-previous.svg
  go-up actions/22/go-up.svg
  help-about actions/22/help-about.svg
  journal-new actions/22/journal-new.svg
  list-add actions/22/list-add.svg
  merge actions/22/merge.svg
  object-locked actions/22/object-locked.svg
  office-chart-bar actions/22/office-chart-bar.svg
  office-chart-line actions/22/office-chart-line.svg
  office-chart-pie actions/22/office-chart-pie.svg
  office-chart-ring actions/22/office-chart-ring.svg
  office-report actions/22/office-report.svg
  package actions/22/package.svg
  server-database places/22/server-database.svg
  system-users actions/22/system-users.svg
  tag actions/22/tag.svg
  tools actions/22/tools.svg
  tools-wizard actions/22/tools-wizard.svg
  transform-scale actions/22/transform-scale.svg
  view-bank actions/22/view-bank.svg
  view-barcode actions/22/view-barcode.svg
  view-calendar-day actions/22/view-calendar-day.svg
  view-currency-list actions/22/view-currency-list.svg
  view-financial-account actions/22/view-financial-account.svg
  view-financial-account-cash actions/22/view-financial-account-cash.svg
  view-financial-category actions/22/view-financial-category.svg
  view-financial-list actions/22/view-financial-list.svg
  view-financial-transfer-reconciled actions/22/view-financial-transfer-reconciled.svg
  view-history actions/48/view-history.svg
  view-list-details actions/22/view-list-details.svg
  view-list-text actions/22/view-list-text.svg
  view-refresh actions/22/view-refresh.svg
  view-statistics actions/22/view-statistics.svg
  wallet-closed actions/22/wallet-closed.svg
  wallet-open actions/22/wallet-open.svg)

function(orvanel_add_icons target)
  set(files)
  set(icons ${ORVANEL_ICONS})
  while(icons)
    list(POP_FRONT icons name path)
    set(source "${ORVANEL_ICON_THEME}/${path}")
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "Icon ${path} is missing from ${ORVANEL_ICON_THEME}: run scripts/install-deps "
                          "(package breeze-icon-theme) or set ORVANEL_ICON_THEME")
    endif()
    file(REAL_PATH "${source}" real)
    configure_file("${real}" "${CMAKE_CURRENT_BINARY_DIR}/icons/${name}.svg" COPYONLY)
    list(APPEND files "${CMAKE_CURRENT_BINARY_DIR}/icons/${name}.svg")
  endwhile()
  qt_add_resources(${target} orvanel_icons PREFIX "/icons" BASE "${CMAKE_CURRENT_BINARY_DIR}/icons" FILES ${files})
endfunction()
