/*
 * Keeps the project model, the marked device and the project tree in step as devices are added,
 * deleted, renamed and marked. Each device edit changes the model first, then RebuildTree makes
 * the tree again from the model, and repaintTree sets each node's drawing attributes from the
 * model and MarkCode. MarkCode holds the node code of the marked device and is read by tree
 * marking, ApplyMarkedLink and the popup menu. The active link's three bytes are written to the
 * model and, when a binding is set, to the binding too, and the getters read the binding's values
 * in preference. Requests for other windows go out through hooks, and call skips any hook left
 * empty.
 */
#include "Project.h"

#include "ProjectFile.h"
#include "ProjectPaths.h"
#include "base/Cp1251.h"
#include "texts.h"

#include <QFileInfo>

namespace vextor {

namespace t = project_texts;
using namespace node_code;

Project::Project(UserDialogs& dialogs, ProjectLog* log, QString projectDir)
    : dialogs_(dialogs), log_(log), projectDir_(std::move(projectDir)) {
    model.ProjectPath = defaultProjectPath();
    // Taking the baseline after the default path is set makes the starting project count as saved,
    // so hasUnsavedChanges stays false until something is edited.
    markSaved();
}

QString Project::defaultProjectPath() const {
    return joinPath(projectDir_, t::kDefaultProjectFile);
}

bool Project::ask(const QString& question) {
    return dialogs_.askYesNo(question, t::kCaption);
}

void Project::logLine(const QString& line) {
    if (log_)
        log_->addLine(line);
}

void Project::logAction(const QString& action, const QString& path) {
    logLine(logActionLine(now(), action, path));
}

bool Project::exists(const QString& path) const {
    // With the hook set, the file system is not consulted at all; without it, a path naming a
    // directory counts as absent because only isFile is accepted.
    return hooks.fileExists ? hooks.fileExists(path) : QFileInfo(path).isFile();
}

// ---------------------------------------------------------------- model

void Project::ResetProject() {
    const QString path = defaultProjectPath();
    model = ProjectModel{};
    model.ProjectPath = path;
    call(hooks.reset);
    // Runs after the reset hook, so a binding ends up holding the empty model's link bytes and not
    // whatever the hook left in the image.
    setActiveLink(model.ActiveZarnetAddress, model.ActiveModbusAddress, model.ActiveMbParams);
    tree.clear();
    // The only node after a reset is the root, shown open.
    tree.addTopLevel(fileNamePart(model.ProjectPath), kRoot)->expanded = true;
    repaintTree();
    markSaved();
}

uint8_t Project::activeZarnetAddress() const {
    // load fills all three bytes at once, so each getter starts from the model values and keeps
    // them only when no binding is set.
    uint8_t z = model.ActiveZarnetAddress, m = model.ActiveModbusAddress, p = model.ActiveMbParams;
    if (activeLink)
        activeLink->load(z, m, p);
    return z;
}

uint8_t Project::activeModbusAddress() const {
    uint8_t z = model.ActiveZarnetAddress, m = model.ActiveModbusAddress, p = model.ActiveMbParams;
    if (activeLink)
        activeLink->load(z, m, p);
    return m;
}

uint8_t Project::activeMbParams() const {
    uint8_t z = model.ActiveZarnetAddress, m = model.ActiveModbusAddress, p = model.ActiveMbParams;
    if (activeLink)
        activeLink->load(z, m, p);
    return p;
}

// The model fields are always written, so with or without a binding modelForSaving and the getters
// see the same values.
void Project::setActiveLink(uint8_t zarnetAddress, uint8_t modbusAddress, uint8_t mbParams) {
    model.ActiveZarnetAddress = zarnetAddress;
    model.ActiveModbusAddress = modbusAddress;
    model.ActiveMbParams = mbParams;
    if (activeLink)
        activeLink->store(zarnetAddress, modbusAddress, mbParams);
}

std::optional<DeviceSlot> Project::markedDevice() const {
    const auto ref = decodeNodeCode(MarkCode);
    // A mark on a non-device node, or a code that does not decode, counts as no marked device.
    if (!ref || ref->role != NodeRole::Device)
        return std::nullopt;
    return ref->device;
}

int Project::markedNodeCode(NodeRole role) const {
    const auto d = markedDevice();
    // popupItems compares node codes with this value, so the device read and write items appear
    // only on the marked device's own file nodes.
    return d ? nodeCode(*d, role) : -1;
}

DeviceRecord* Project::recordOfDeviceIndex(int deviceIndex) {
    const auto d = deviceOfIndex(deviceIndex);
    return d ? &model.record(*d) : nullptr;
}

void Project::ApplyMarkedLink() {
    const auto d = markedDevice();
    if (!d)
        return;
    const DeviceRecord& r = model.record(*d);
    // The protocol follows the marked device's kind before its record's addresses become the
    // active link.
    model.ActiveProtocol = model.protocolOf(*d);
    setActiveLink(r.ZarnetAddress, r.ModbusAddress, r.MbParams);
}

void Project::resetSlot(DeviceSlot d) {
    DeviceRecord& r = model.record(d);
    // deleteDevice has already lowered SlaveCount, so with three slaves deleting one leaves 2 and
    // the old line byte is kept, while deleting the last leaves 0 and the default byte stays.
    const uint8_t keptMbParams = r.MbParams;
    r = slotDefaults(d.kind, d.slot);
    // A slave leaves its line byte behind unless it was the last one on the line.
    if (d.kind == DeviceKind::Slave && model.SlaveCount != 0)
        r.MbParams = keptMbParams;
    // Check results of the old device must not colour the slot's next occupant red.
    model.FileState.at(fileStateRowOf(d) - 1) = FileStateRow{};
}

// ---------------------------------------------------------------- adding, deleting, renaming

void Project::addMaster() {
    if (!ask(t::kAskAddMaster))
        return;
    // At the limit the increment overshoots by one and is set back; the tree is still rebuilt
    // either way. A new master gets no name here: RebuildTree gives it one.
    if (++model.MasterCount > kMaxMasters) {
        model.MasterCount = kMaxMasters;
        dialogs_.message(t::kLimitHead + QString::number(kMaxMasters) + t::kLimitMasterTail);
    }
    RebuildTree();
    CollapseToDevices();
}

void Project::addSlave() {
    if (!ask(t::kAskAddSlave))
        return;
    if (++model.SlaveCount > kMaxSlaves) {
        model.SlaveCount = kMaxSlaves;
        dialogs_.message(t::kLimitHead + QString::number(kMaxSlaves) + t::kLimitSlaveTail);
    } else {
        // An empty name marks a free slot, so the first free one is named; free slot 3 gets the
        // default slave name followed by "3".
        for (int i = 1; i <= kMaxSlaves; ++i) {
            DeviceRecord& r = model.record({DeviceKind::Slave, i});
            if (r.Name.isEmpty()) {
                r.Name = t::kDefaultSlaveName + QString::number(i);
                break;
            }
        }
    }
    RebuildTree();
    CollapseToDevices();
}

void Project::addSingle() {
    if (!ask(t::kAskAddSingle))
        return;
    if (++model.SingleCount > kMaxSingles) {
        model.SingleCount = kMaxSingles;
        dialogs_.message(t::kLimitHead + QString::number(kMaxSingles) + t::kLimitSingleTail);
    } else {
        for (int j = 1; j <= kMaxSingles; ++j) {
            DeviceRecord& r = model.record({DeviceKind::Single, j});
            if (r.Name.isEmpty()) {
                r.Name = t::kDefaultSingleName + QString::number(j);
                break;
            }
        }
    }
    RebuildTree();
    CollapseToDevices();
}

void Project::deleteDevice(int tag) {
    const auto ref = decodeNodeCode(tag);
    if (!ref || ref->role != NodeRole::Device)
        return;
    const DeviceSlot d = ref->device;
    const QString name = model.record(d).Name;
    const QString question = d.kind == DeviceKind::Master
                                 ? t::kAskDeleteHead + name + " " + t::kMasterSuffix + t::kAskDeleteTail
                                 : t::kAskDeleteHead + name + t::kAskDeleteTail;
    if (!ask(question))
        return;
    // The mark is dropped before the slot is reset so that MarkCode never names a slot that now
    // holds defaults.
    if (MarkCode == tag)
        ClearMark();
    switch (d.kind) {
    case DeviceKind::Master:
        // There is one master slot, so deleting it always sets the count to zero.
        model.MasterCount = 0;
        break;
    case DeviceKind::Slave:
        if (model.SlaveCount > 0)
            --model.SlaveCount;
        // Once the line holds no slave, its protocol goes back to Zarnet.
        if (model.SlaveCount == 0)
            model.SlaveLineProtocol = kProtocolZarnet;
        break;
    case DeviceKind::Single:
        if (model.SingleCount > 0)
            --model.SingleCount;
        break;
    }
    // Runs after the counts change, because resetSlot reads SlaveCount to decide whether to keep
    // the line byte.
    resetSlot(d);
    RebuildTree();
    CollapseToDevices();
}

bool Project::startRename(int tag) {
    const auto ref = decodeNodeCode(tag);
    // A device code whose node is not in the current tree cannot be edited.
    if (!ref || ref->role != NodeRole::Device || !tree.findCode(tag))
        return false;
    tree.editing = true;
    tree.editingCode = tag;
    return true;
}

bool Project::finishRename(int code, const QString& text) {
    // Edit mode ends before any check, so even a refused name leaves the tree out of editing.
    tree.editing = false;
    tree.editingCode = 0;
    const auto ref = decodeNodeCode(code);
    if (!ref || ref->role != NodeRole::Device)
        return false;
    // An empty name would leave the slot looking free in the project file: refused like one the code
    // page cannot hold.
    if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
        !fitsCp1251(text)) {
        dialogs_.message(t::kBadNameChars);
        return false;
    }
    model.record(ref->device).Name = text;
    if (TreeNode* node = tree.findCode(code))
        node->text = text + " " + kindSuffix(ref->device.kind, ref->device.slot);
    return true;
}

// ---------------------------------------------------------------- tree

void Project::setRootText() {
    if (TreeNode* r = tree.root())
        r->text = fileNamePart(model.ProjectPath);
}

void Project::RebuildTree() {
    tree.clear();
    TreeNode* root = tree.addTopLevel(fileNamePart(model.ProjectPath), kRoot);
    auto addDeviceChildren = [this](TreeNode* device, DeviceSlot d) {
        const DeviceRecord& r = model.record(d);
        device->addChild(t::kLinkNode, nodeCode(d, NodeRole::Link));
        device->addChild(t::kConfigGroup, kGroup)
            ->addChild(fileNamePart(r.ConfigFile), nodeCode(d, NodeRole::ConfigFile));
        device->addChild(t::kEventsGroup, kGroup)
            ->addChild(fileNamePart(r.EventsFile), nodeCode(d, NodeRole::EventsFile));
    };
    // A group that comes after another goes to the top level, next to the root.
    auto addGroupNode = [this, root](const QString& text, int code) {
        return tree.holdsOnlyRoot() ? root->addChild(text, code) : tree.addTopLevel(text, code);
    };

    if (model.MasterCount == 1) {
        const DeviceSlot master{DeviceKind::Master, 0};
        // Naming the master here edits the model, so a rebuild alone can change what
        // hasUnsavedChanges compares.
        if (model.Master.Name.isEmpty())
            model.Master.Name = model.displayName(master);
        TreeNode* node = root->addChild(model.Master.Name + " " + t::kMasterSuffix, kMasterDevice);
        addDeviceChildren(node, master);
    }
    if (model.SlaveCount != 0) {
        // The slave line gets its own link node, then its named slaves in slot order, skipping
        // free slots.
        TreeNode* line = addGroupNode(t::kSlaveLine, kSlaveLine);
        line->addChild(t::kLinkNode, kSlaveLineLink);
        for (int i = 1; i <= kMaxSlaves; ++i) {
            const DeviceSlot d{DeviceKind::Slave, i};
            if (model.record(d).Name.isEmpty())
                continue;
            TreeNode* node =
                line->addChild(model.record(d).Name + " " + kindSuffix(d.kind, i), deviceNodeCode(d));
            addDeviceChildren(node, d);
        }
    }
    if (model.SingleCount != 0) {
        // Each named single device becomes a group node of its own.
        for (int j = 1; j <= kMaxSingles; ++j) {
            const DeviceSlot d{DeviceKind::Single, j};
            if (model.record(d).Name.isEmpty())
                continue;
            TreeNode* node =
                addGroupNode(model.record(d).Name + " " + kindSuffix(d.kind, j), deviceNodeCode(d));
            addDeviceChildren(node, d);
        }
    }
    repaintTree();
}

void Project::markTreeNodes() {
    // A MarkCode of zero means no mark, so no node is marked even if its own code is zero.
    tree.forEach([this](TreeNode& n) { n.marked = MarkCode != 0 && n.code == MarkCode; });
}

void Project::repaintTree() {
    markTreeNodes();
    tree.forEach([this](TreeNode& n) {
        const auto ref = decodeNodeCode(n.code);
        const bool isFile = ref && isFileRole(ref->role);
        n.bold = n.code == kRoot || (ref && ref->role == NodeRole::Device);
        n.underline = n.code == kRoot || isFile;
        // Any nonzero state word turns a file node red, not only the missing-file bit.
        n.red = isFile && model.fileState(ref->device, fileRoleOf(ref->role)) != 0;
    });
}

void Project::ClearMark() {
    MarkCode = 0;
    // LinkUp falls with the mark, which removes the device read and write items from the popup.
    LinkUp = false;
    markTreeNodes();
    call(hooks.focusTree);
}

void Project::activateNode(TreeNode* node) {
    if (!node)
        return;
    // Expansion toggles on every activation, even when the mark question below is refused.
    node->expanded = !node->expanded;
    const auto ref = decodeNodeCode(node->code);
    if (ref && ref->role == NodeRole::Device) {
        const QString quoted = QLatin1Char('"') + node->text + QLatin1Char('"');
        if (!node->marked) {
            if (!ask(t::kAskMarkHead + quoted + t::kAskMarkTail)) {
                call(hooks.focusTree);
                return;
            }
            // MarkCode is a single value, so marking a device replaces any earlier mark;
            // markTreeNodes runs before ApplyMarkedLink so the tree shows the new mark as the link
            // changes.
            MarkCode = node->code;
            markTreeNodes();
            ApplyMarkedLink();
            call(hooks.focusTree);
        } else {
            if (!ask(t::kAskUnmarkHead + quoted + t::kAskMarkTail)) {
                call(hooks.focusTree);
                return;
            }
            ClearMark();
        }
    }
    // Link nodes are recognised by their text, and a request goes out only when the code maps to a
    // device index.
    if (node->text == t::kLinkNode) {
        if (const auto index = deviceIndexOfLinkNode(node->code))
            call(hooks.request, TreeRequest{MenuAction::OpenLinkSettings, node->code, {}, *index});
    }
    // Double clicks on file nodes carry the record's current path, unlike popup requests.
    if (ref && ref->role == NodeRole::ConfigFile)
        call(hooks.request,
             TreeRequest{MenuAction::ShowConfigFile, node->code, model.record(ref->device).ConfigFile, -1});
    if (ref && ref->role == NodeRole::EventsFile)
        call(hooks.request,
             TreeRequest{MenuAction::ShowEventsFile, node->code, model.record(ref->device).EventsFile, -1});
}

std::vector<MenuItem> Project::popupItems(const TreeNode* selected) const {
    std::vector<MenuItem> items;
    if (!selected)
        return items;
    const int code = selected->code;
    if (code == kRoot) {
        items = {{t::kMenuAddMaster, MenuAction::AddMaster, code},
                 {t::kMenuAddSlave, MenuAction::AddSlave, code},
                 {t::kMenuAddSingle, MenuAction::AddSingle, code}};
        return items;
    }
    const auto ref = decodeNodeCode(code);
    if (!ref)
        return items;
    switch (ref->role) {
    case NodeRole::Device:
        items = {{t::kMenuRename, MenuAction::Rename, code}, {t::kMenuDelete, MenuAction::Delete, code}};
        break;
    case NodeRole::ConfigFile:
        // Device transfer items need both a live link and this node being the marked device's
        // configuration file.
        if (LinkUp && code == markedNodeCode(NodeRole::ConfigFile)) {
            items.push_back({t::kMenuReadFromDevice, MenuAction::ReadConfigFromDevice, code});
            items.push_back({t::kMenuWriteToDevice, MenuAction::WriteConfigToDevice, code});
        }
        items.push_back({t::kMenuOpenFile, MenuAction::OpenConfigFile, code});
        items.push_back({t::kMenuSaveFileAs, MenuAction::SaveConfigFileAs, code});
        items.push_back({t::kMenuCompareFile, MenuAction::CompareConfigFile, code});
        break;
    case NodeRole::EventsFile:
        if (LinkUp && code == markedNodeCode(NodeRole::EventsFile))
            items.push_back({t::kMenuReadFromDevice, MenuAction::ReadEventsFromDevice, code});
        items.push_back({t::kMenuOpenFile, MenuAction::OpenEventsFile, code});
        break;
    // Link and visual file nodes offer no popup items.
    case NodeRole::Link:
    case NodeRole::VisualFile:
        break;
    }
    return items;
}

void Project::runMenuItem(const MenuItem& item) {
    switch (item.action) {
    case MenuAction::AddMaster:
        return addMaster();
    case MenuAction::AddSlave:
        return addSlave();
    case MenuAction::AddSingle:
        return addSingle();
    case MenuAction::Rename:
        // Only edit mode starts here; the new name arrives through finishRename.
        startRename(item.tag);
        return;
    case MenuAction::Delete:
        return deleteDevice(item.tag);
    case MenuAction::ReadConfigFromDevice:
    case MenuAction::WriteConfigToDevice:
    case MenuAction::OpenConfigFile:
    case MenuAction::SaveConfigFileAs:
    case MenuAction::CompareConfigFile:
    case MenuAction::ReadEventsFromDevice:
    case MenuAction::OpenEventsFile:
    case MenuAction::ShowConfigFile:
    case MenuAction::ShowEventsFile:
    case MenuAction::OpenLinkSettings:
        // Popup requests carry no path and a device index of -1; the receiving window works from
        // the tag.
        return call(hooks.request, TreeRequest{item.action, item.tag, {}, -1});
    }
}

const QStringList& Project::filterItems() {
    // The trailing empty entry fills index 4, so list positions match the FilterItem values.
    static const QStringList items{t::kFilterAll, t::kFilterDevices, t::kFilterProblems, t::kFilterCheckPaths,
                                   QString()};
    return items;
}

void Project::applyFilter(int index) {
    // An index outside 0 to 4 matches no case and does nothing.
    switch (static_cast<FilterItem>(index)) {
    case FilterItem::ShowAll:
        tree.expandAll();
        break;
    case FilterItem::ShowDevices:
        CollapseToDevices();
        break;
    case FilterItem::ShowProblems: {
        CollapseToDevices();
        bool any = false;
        // The tree collapses first, then opens down to every file whose state word is nonzero; the
        // message shows only when no file matched.
        forEachSlot([&](DeviceSlot d) {
            for (FileRole role : {FileRole::Config, FileRole::Events, FileRole::Visual}) {
                if (model.fileState(d, role) != 0) {
                    any = true;
                    ExpandToFile(nodeCode(d, nodeRoleOf(role)));
                }
            }
        });
        if (!any)
            dialogs_.message(t::kNoProblems);
        break;
    }
    case FilterItem::CheckPaths:
        // CheckProjectPaths returns false when no file is missing, which is when this message is
        // shown.
        if (!CheckProjectPaths())
            dialogs_.message(t::kNoMissingPaths);
        break;
    case FilterItem::Nothing:
        break;
    }
}

} // namespace vextor
