// Where the desktop program keeps the user's files, in a fresh home of its own: the default project
// in the documents folder, the dialogs' start folder, and an older copy's project beside the program.
#include "app/UserPaths.h"
#include "project/ProjectFile.h"
#include "project/ProjectTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace vextor::test {
namespace {

class UserPathsTest : public ::testing::Test {
protected:
    UserPathsTest() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "VEXTOR_SETTINGS"}) {
            saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            qunsetenv(name);
        }
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        QDir(home.path()).mkpath(QStringLiteral("program/Project"));
    }
    ~UserPathsTest() override {
        for (const auto& s : saved)
            s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
    }
    QString documents() const { return home.filePath(QStringLiteral("Documents")); }
    QString programDir() const { return home.filePath(QStringLiteral("program")); }

    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved;
    QTemporaryDir home;
};

TEST_F(UserPathsTest, DefaultProjectIsInTheDocumentsFolderAndItsFolderIsMadeOnFirstSave) {
    EXPECT_EQ(userProjectFolder(), documents() + QStringLiteral("/Vextor"));
    ScriptedDialogs dialogs;
    Project project(dialogs, nullptr, userProjectFolder());
    EXPECT_EQ(project.model.ProjectPath, documents() + QStringLiteral("/Vextor/Project1.prj"));
    EXPECT_FALSE(QFileInfo::exists(userProjectFolder())) << "nothing is made before a save";
    project.SaveProject();
    EXPECT_TRUE(QFileInfo(project.model.ProjectPath).isFile())
        << dialogs.shown.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(project.hasUnsavedChanges());
    EXPECT_EQ(QDir(programDir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"Project"});
}

TEST_F(UserPathsTest, DialogsStartInTheProjectFolderUntilTheUserPicksAnother) {
    const QString project = userProjectFolder();
    const QString other = home.filePath(QStringLiteral("plant"));
    // No folder of the user's yet: the documents folder, then the project folder once it exists.
    EXPECT_EQ(dialogStartPath({}, project), documents());
    EXPECT_EQ(dialogStartPath(project, project), documents());
    ASSERT_TRUE(QDir().mkpath(project));
    ASSERT_TRUE(QDir().mkpath(other));
    EXPECT_EQ(dialogStartPath({}, project), project);
    EXPECT_EQ(dialogStartPath(project + QStringLiteral("/m.bin"), project),
              project + QStringLiteral("/m.bin"));

    // A folder picked once is where the next dialogs start, in this run and the next.
    EXPECT_EQ(rememberedFolder(), QString());
    rememberFolderOf(other + QStringLiteral("/North.prj"));
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral(".config/vextor/configurator.ini"))).isFile());
    EXPECT_EQ(rememberedFolder(), other);
    EXPECT_EQ(dialogStartPath({}, project), other);
    EXPECT_EQ(dialogStartPath(project, project), other);
    EXPECT_EQ(dialogStartPath(project + QStringLiteral("/m.bin"), project), other + QStringLiteral("/m.bin"));
    // A proposal of a folder of its own (the open project's, a device's file) still stands.
    const QString own = programDir() + QStringLiteral("/Project/m.bin");
    EXPECT_EQ(dialogStartPath(own, project), own);
    // The remembered folder removed: back to the project folder.
    ASSERT_TRUE(QDir(other).removeRecursively());
    EXPECT_EQ(dialogStartPath({}, project), project);
}

TEST_F(UserPathsTest, OlderCopysProjectBesideTheProgramIsReadAndSavedIntoTheUsersFolder) {
    const QString old = oldDefaultProject(programDir());
    EXPECT_EQ(old, programDir() + QStringLiteral("/Project/Project1.prj"));
    {
        ProjectFixture source;
        source.addMaster();
        ASSERT_TRUE(WriteProjectFile(old, source.project.model).ok);
    }
    const QByteArray oldBytes = readAll(old);
    ScriptedDialogs dialogs;
    Project project(dialogs, nullptr, userProjectFolder());
    ASSERT_TRUE(project.adoptOldProject(old));
    EXPECT_EQ(project.model.MasterCount, 1);
    EXPECT_EQ(project.model.ProjectPath, project.defaultProjectPath());
    EXPECT_TRUE(project.hasUnsavedChanges()) << "the user's folder does not hold it yet";
    project.SaveProject();
    EXPECT_EQ(ReadProjectFile(project.defaultProjectPath()).model.MasterCount, 1);
    EXPECT_EQ(readAll(old), oldBytes) << "the program's folder is left as it was";
}

} // namespace
} // namespace vextor::test
