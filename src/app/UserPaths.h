#pragma once
// Where the desktop program keeps the user's files: the default project in the user's documents
// folder, never in the program's own folder (which an ordinary user cannot write), and the folder the
// file dialogs start in. QtCore only, so it is read without a window.
#include <QString>

namespace vextor {

// "<documents>/Vextor": the default project's folder (made when the project is first saved).
QString userProjectFolder();
// The default project an older copy kept beside the program: "<programDir>/Project/Project1.prj".
QString oldDefaultProject(const QString& programDir);

// The folder the user last picked in a file dialog, kept in the settings file; empty before.
QString rememberedFolder();
// Keeps the folder of a chosen file for the next dialogs, in this run and the next ones.
void rememberFolderOf(const QString& chosenPath);

// Where a file dialog starts. dir is what the command proposes (a file or a folder): it stands when
// it points into a folder of its own; a proposal in the default project's folder, or none, gives way
// to the folder the user last picked, and without one to the default project's folder (or the
// documents folder while that does not exist yet). A proposed file name is kept.
QString dialogStartPath(const QString& dir, const QString& projectFolder);

} // namespace vextor
