// The option table's joins to the options window: every row that names a
// control finds exactly one control of that name and of the row's kind, and
// a change of the control reaches its option. A misspelt or forgotten control
// fails here instead of leaving a check box that does nothing, and so does a
// check box that no row names.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include "common/reader_settings.h"
#include "gui_test_support.h"
#include "options/options_form.h"
#include "settings/option_table.h"

using namespace orv;
using namespace orv::gui;
using namespace orv::gui::test;
using namespace Qt::StringLiterals;

class OptionControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyRowFindsItsControlAndItsChangeReachesTheOption();
  void everyCheckBoxIsARowsControl();
};

void OptionControlsTest::everyRowFindsItsControlAndItsChangeReachesTheOption() {
  FormFixture f;
  f.form->StartUp();
  TOptionsForm* w = f.form->optionsForm();
  w->BuildPages();
  const ReaderSettings& s = f.form->core().settings;
  for (const OptionRow& row : kOptionTable) {
    if (row.control.empty()) continue;
    const QString name = QString::fromLatin1(row.control.data(), qsizetype(row.control.size()));
    const QString where =
        QString::fromLatin1(row.name.data(), qsizetype(row.name.size())) + u" -> "_s + name;
    const QList<QWidget*> found = w->findChildren<QWidget*>(name);
    QVERIFY2(found.size() == 1, qPrintable(where + u": found "_s + QString::number(found.size())));
    QWidget* control = found.front();
    // A control several rows share (the rule switch) is its page's to bind.
    int sharing = 0;
    for (const OptionRow& other : kOptionTable) sharing += other.control == row.control;
    switch (row.controlKind) {
      case ControlKind::kCheckBox: {
        auto* box = qobject_cast<QCheckBox*>(control);
        QVERIFY2(box, qPrintable(where));
        if (sharing > 1) break;
        QVERIFY2(row.flag, qPrintable(where));
        // As a click does (a box may be disabled, as the autodetection's is
        // without frequency data).
        // "Lock info panel" is ticked while its flag is off: the box's own
        // state is what a click turns over.
        const bool before = s.*(row.flag);
        const bool ticked = box->isChecked();
        emit box->clicked(!ticked);
        QVERIFY2(s.*(row.flag) != before, qPrintable(where));
        emit box->clicked(ticked);
        QVERIFY2(s.*(row.flag) == before, qPrintable(where));
        break;
      }
      case ControlKind::kEdit: {
        auto* edit = qobject_cast<QLineEdit*>(control);
        QVERIFY2(edit && row.integer, qPrintable(where));
        // As typing does (an edit may be disabled while its check box is off).
        edit->setText(u"7"_s);
        emit edit->textEdited(u"7"_s);
        QVERIFY2(s.*(row.integer) == 7, qPrintable(where));
        break;
      }
      case ControlKind::kScrollBar: {
        auto* bar = qobject_cast<QScrollBar*>(control);
        QVERIFY2(bar && row.integer, qPrintable(where));
        bar->setValue(bar->value() == 300 ? 301 : 300);
        QVERIFY2(s.*(row.integer) == bar->value(), qPrintable(where));
        break;
      }
      case ControlKind::kComboBox: {
        auto* combo = qobject_cast<QComboBox*>(control);
        QVERIFY2(combo, qPrintable(where));
        // A list of numbered entries is bound here; a list of names is its page's.
        if (row.storage != OptionStorage::kInteger) break;
        QVERIFY2(combo->count() > 1, qPrintable(where));
        const int other = s.*(row.integer) == 1 ? 0 : 1;
        emit combo->activated(other);
        QVERIFY2(s.*(row.integer) == other, qPrintable(where));
        break;
      }
      case ControlKind::kList:
        QVERIFY2(qobject_cast<QListWidget*>(control), qPrintable(where));
        break;
      case ControlKind::kColorButton:
      case ControlKind::kFontButton:
        QVERIFY2(qobject_cast<QAbstractButton*>(control), qPrintable(where));
        break;
      case ControlKind::kNone:
        QFAIL(qPrintable(where + u": a control named without a kind"_s));
    }
  }
}

// The other way round: a check box of the options window that no row names
// would be ticked and change nothing.
void OptionControlsTest::everyCheckBoxIsARowsControl() {
  FormFixture f;
  f.form->StartUp();
  TOptionsForm* w = f.form->optionsForm();
  w->BuildPages();
  // The Sound page's switches apply their options from their own handlers.
  const QStringList ownHandlers = {u"EnableSoundCheck"_s, u"RepeatCheck"_s, u"ShuffleCheck"_s};
  std::vector<QString> unbound;
  for (QCheckBox* box : w->findChildren<QCheckBox*>()) {
    if (ownHandlers.contains(box->objectName())) continue;
    const bool named =
        std::any_of(std::begin(kOptionTable), std::end(kOptionTable), [&](const OptionRow& row) {
          return box->objectName() ==
                 QLatin1StringView(row.control.data(), qsizetype(row.control.size()));
        });
    if (!named) unbound.push_back(box->objectName());
  }
  for (const QString& name : unbound) qWarning("no row binds %s", qPrintable(name));
  QVERIFY2(unbound.empty(), qPrintable(QString::number(unbound.size()) + u" unbound"_s));
}

QTEST_MAIN(OptionControlsTest)
#include "test_option_controls.moc"
