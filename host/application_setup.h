#pragma once
// What every run mode shares once the application object exists.

class QApplication;

// Gives the application its title, its icon (every window shows it) and Qt's own texts (standard buttons, the file, folder and font
// dialogs) in the language of QLocale(), which is the user's locale unless a test sets another.
void SetUpApplication(QApplication& app);
