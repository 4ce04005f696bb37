; What the installer and the uninstaller say in their own words, in every
; language they speak: one LangString per message and language, the one
; table of them (tests/words/ fails a message without its every language).
; Windows' language for the user chooses; English where it is neither.
; The rest of the pages' words (buttons, headings, progress) are NSIS's own,
; from its language files.

; The page that asks where to install, and its button. The buttons are of
; a fixed width: their Japanese is kept short enough to fit it.
LangString DIR_TEXT ${LANG_ENGLISH} "Setup will install Pelmora in the following folder. To install it in another folder, choose Browse and select it. Choose Install to begin."
LangString DIR_TEXT ${LANG_JAPANESE} "Pelmora を次のフォルダにインストールします。別のフォルダにするには「参照」を押して選んでください。「インストール」を押すと始まります。"
LangString INSTALL_BUTTON ${LANG_ENGLISH} "&Install"
LangString INSTALL_BUTTON ${LANG_JAPANESE} "インストール"

; The uninstaller's first page, the label of the folder, and its button.
LangString UNINSTALL_TEXT ${LANG_ENGLISH} "Pelmora will be uninstalled from the following folder. Choose Uninstall to begin."
LangString UNINSTALL_TEXT ${LANG_JAPANESE} "Pelmora を次のフォルダからアンインストールします。「実行」を押すと始まります。"
LangString UNINSTALL_FROM ${LANG_ENGLISH} "Folder:"
LangString UNINSTALL_FROM ${LANG_JAPANESE} "フォルダ:"
LangString UNINSTALL_BUTTON ${LANG_ENGLISH} "&Uninstall"
LangString UNINSTALL_BUTTON ${LANG_JAPANESE} "実行(&U)"

; The box while the game runs: Retry and Cancel are Windows' own buttons.
LangString RUNNING ${LANG_ENGLISH} "Pelmora is running. Close the game first, then choose Retry."
LangString RUNNING ${LANG_JAPANESE} "Pelmora が起動しています。ゲームを終了してから「再試行」を押してください。"

; The box when the uninstaller could not remove everything, above a list of
; what remains; and the word for the uninstaller's own file, which goes when
; Windows next starts where it cannot go at once.
LangString REMAINS ${LANG_ENGLISH} "Pelmora could not be removed completely. These are still there:"
LangString REMAINS ${LANG_JAPANESE} "Pelmora を完全には削除できませんでした。次のものが残っています:"
LangString AT_RESTART ${LANG_ENGLISH} "(deleted when Windows next starts)"
LangString AT_RESTART ${LANG_JAPANESE} "(次に Windows を起動したときに削除されます)"

; The Start-menu shortcut, and the entry in the list of installed apps.
LangString SHORTCUT_NAME ${LANG_ENGLISH} "Pelmora"
LangString SHORTCUT_NAME ${LANG_JAPANESE} "Pelmora"
LangString SHORTCUT_DESCRIPTION ${LANG_ENGLISH} "A small defence game: drop weights on the enemies before they reach your castle"
LangString SHORTCUT_DESCRIPTION ${LANG_JAPANESE} "重りを落として敵から城を守る、小さな防衛ゲーム"
LangString PUBLISHER ${LANG_ENGLISH} "The Pelmora developers"
LangString PUBLISHER ${LANG_JAPANESE} "Pelmora 開発者"
