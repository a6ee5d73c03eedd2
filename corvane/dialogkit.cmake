# corvanedialogs: the editor's dialog kit (modal dialog base, About dialog,
# directory list, file open and save dialogs). Included from the editor's
# CMakeLists.txt; paths are relative to this file.
qt_add_library(corvanedialogs STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BaseDlg.h ${CMAKE_CURRENT_LIST_DIR}/BaseDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZAboutDlg.h ${CMAKE_CURRENT_LIST_DIR}/ZAboutDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZFileBrowser.h ${CMAKE_CURRENT_LIST_DIR}/ZFileBrowser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZFileDlg.h ${CMAKE_CURRENT_LIST_DIR}/ZFileDlg.cpp
)
target_include_directories(corvanedialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(corvanedialogs PUBLIC ezx PRIVATE project_warnings)
