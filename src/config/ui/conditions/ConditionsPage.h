/*
 * Declares the conditions page: the widget that holds the grid and the editor, and the
 * ConfigObserver that receives configuration changes, transfer state and first-row selection. It
 * owns the ConditionsTab that does the work and the field wrappers that tie the tab to the line
 * edits, the combo, the button group and the check box. The accessors hand out the page's widgets
 * and the tab to outside code, which can drive the page as a user would.
 */
#pragma once
// The "БУ и Ф" tab: the grid of the 32 conditions and the editor of one, bound to the headless
// ConditionsTab over ConfigImage.
#include "config/ConditionsTab.h"
#include "config/ConfigObserver.h"
#include "config/ui/fields/WidgetFields.h"
#include "config/ui/general/GeneralWidgetFields.h"

#include <QWidget>
#include <memory>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vextor {

class ConditionsPage : public QWidget, public ConfigObserver {
public:
    ConditionsPage(ConfigImage& image, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~ConditionsPage() override;

    // editor_ is set in the constructor, so this reference is valid for the page's whole life.
    ConditionsTab& editor() { return *editor_; }
    void configurationChanged(ConfigViews views) override;
    void selectFirstRows() override;
    // The page has a single view, so there is no first page to bring to the front.
    void showFirstPage() override {}
    void setTransferRunning(bool running) override;

    QTableWidget* grid() const { return grid_; }
    QString cell(int row, int column) const;
    QComboBox* kindList() const { return kind_; }
    QLineEdit* numberEdit() const { return number_; }
    QLineEdit* adr1Edit() const { return adr1_; }
    QLineEdit* num1Edit() const { return num1_; }
    QLineEdit* time1Edit() const { return time1_; }
    QLineEdit* time2Edit() const { return time2_; }
    QLineEdit* set1Edit() const { return set1_; }
    QLineEdit* set2Edit() const { return set2_; }
    QLineEdit* outAddressEdit() const { return outAddress_; }
    QLineEdit* outNumberEdit() const { return outNumber_; }
    QLineEdit* ifValueEdit() const { return ifValue_; }
    QLineEdit* elseValueEdit() const { return elseValue_; }
    QLineEdit* dependencyEdit() const { return dependency_; }
    // type is a button-group id, 0 to 2, and it is used as an array index without a check.
    QRadioButton* outputTypeButton(int type) const { return outputButtons_[type]; }
    QGroupBox* operand1Group() const { return operand1_; }
    QGroupBox* operand2Group() const { return operand2_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* clearButton() const { return clear_; }
    QWidget* editorPane() const { return editorPane_; }

    // Reports the stacked size, so a parent can shrink the page below the width that side by side
    // would need.
    QSize minimumSizeHint() const override;

    // The grid's columns up to the second operand: number, kind and both operands.
    static constexpr int kLastKeyColumn = 4;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableWidget* grid_;
    QLineEdit* number_;
    QComboBox* kind_;
    QGroupBox* operand1_;
    QFormLayout* operand1Form_;
    QLineEdit *adr1_, *num1_, *time1_;
    QGroupBox* operand2_;
    QFormLayout* operand2Form_;
    QLineEdit *adr2_, *num2_, *time2_;
    QCheckBox* numberFlag_;
    QGroupBox* numberGroup_;
    QLineEdit* notch_;
    QWidget* setPoints_;
    QLineEdit *set1_, *set2_;
    QGroupBox* output_;
    QFormLayout* outputForm_;
    QButtonGroup* outputType_;
    // Indexed by the button-group id that each button was given in the constructor.
    QRadioButton* outputButtons_[3];
    QWidget* outputTypeRow_;
    QLineEdit *outAddress_, *outNumber_, *ifValue_, *elseValue_, *ifPriority_, *elsePriority_;
    QWidget* priorityRow_;
    QLineEdit* dependency_;
    QPushButton* apply_;
    QPushButton* clear_;
    // Both are created in the constructor body, before any resize or size query can reach them.
    QWidget* editorPane_ = nullptr;
    QBoxLayout* layout_ = nullptr;
    // Summed once in the constructor from the column widths and never recomputed.
    int keyColumnsWidth_ = 0;

    // The wrappers are declared after the widgets they wrap and before editor_. Each is built
    // after its widget, and the tab, destroyed first, never outlives the wrappers it was given.
    LineEditField numberField_, adr1Field_, num1Field_, time1Field_, adr2Field_, num2Field_, time2Field_,
        notchField_, set1Field_, set2Field_, outAddressField_, outNumberField_, ifValueField_,
        elseValueField_, ifPriorityField_, elsePriorityField_, dependencyField_;
    ComboChoiceField kindField_;
    ButtonGroupChoiceField outputTypeField_;
    CheckBoxField numberFlagField_;
    std::unique_ptr<ConditionsTab> editor_;

    void drawGrid();
    void drawPanel();
    // Counts rows from 1 and marks the row without emitting the grid's signals.
    void selectRow(int row);
};

} // namespace vextor
