/*
 * Shows the book library as two lists over a gradient, with editable details of the selected book
 * below, and feeds folders of books into it without blocking the window. The core owns the records
 * and the current category and book; the list models read them afresh on each call, and the
 * handlers turn clicks, keys, drops and typing into library commands. Changes come back through
 * ViewChanged, which recolours the panel or runs refreshLists, where refreshing_ keeps the lists'
 * own signals from being taken for user clicks. A folder walk lives in walk_ from startWalk to
 * walkEnded and advances in short slices on a zero-interval timer. The controls must exist before
 * colours or lists are applied, since both reach into them.
 */
#include "library/library_panel.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "app/library_commands.h"
#include "app/reader_core.h"
#include "common/date_time.h"
#include "common/reader_settings.h"
#include "common/user_interface.h"
#include "library/drag_file.h"
#include "library/library_rows.h"
#include "library/row_pictures.h"
#include "localization/message_catalogue.h"
#include "platform/drag_mime.h"
#include "platform/stored_color.h"
#include "platform/text_adapter.h"
#include "widgets/flat_controls.h"
#include "widgets/folder_dialog.h"
#include "widgets/gradient_bands.h"
#include "widgets/menu_items.h"
#include "widgets/shader.h"

namespace orv::gui {

using namespace Qt::StringLiterals;

namespace {

// Captions and pattern groups alternate, split by '|'; the patterns inside a group are split by
// ';'. A new entry needs both halves, or the pairs after it shift.
const char* const kAddFilesFilter =
    "All supported (*.txt,*.html, *.htm, books)|*html;*.htm;*.txt;*.epub;*.fb2;*.fb2.zip|"
    "HTML files (*.html, *.htm)|*.html;*.htm|Text files (*.txt)|*.txt|"
    "Books (*.epub, *.fb2, *.fb2.zip)|*.epub;*.fb2;*.fb2.zip|All files (*.*)|*.*";
// The models answer these two roles and LibraryRowDelegate asks for them. A row with no picture
// value is painted without a picture, as the placeholder row is.
constexpr int kPictureRole = Qt::UserRole + 1;
constexpr int kBoldRole = Qt::UserRole + 2;
// A slice of a folder walk: then the window has its events again.
constexpr qint64 kWalkSliceMs = 8;

}  // namespace

// The categories, one row each in library order; row 0 shows the history's
// translated name.
class CategoryListModel : public QAbstractListModel {
 public:
  CategoryListModel(ReaderCore& core, QObject* parent) : QAbstractListModel(parent), core_(core) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(core_.library().count());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int row = index.row();
    // An invalid index has row -1, and a view may still hold an index from before the library
    // shrank, so both ends are checked before at().
    if (row < 0 || row >= rowCount()) return {};
    if (role == Qt::DisplayRole) {
      if (row == 0) return UiText(core_.messages.Text(Msg::History));
      return UiText(core_.library().at(static_cast<std::size_t>(row))->Name);
    }
    if (role == kPictureRole) {
      if (row == 0) return static_cast<int>(RowPicture::kHistory);
      // The open picture depends on the current row, not on the row's own record, so moving to
      // another category changes two rows at once and needs repaintAll.
      return static_cast<int>(row == core_.libraryCommands().currentRow()
                                  ? RowPicture::kOpenCategory
                                  : RowPicture::kClosedCategory);
    }
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
  // A reset makes the view drop its selection, current row and scroll position. refreshLists
  // therefore uses it for the categories just when their number changed, and repaintAll otherwise.
  void reset() {
    beginResetModel();
    endResetModel();
  }
  void repaintAll() {
    // With no rows, index(rowCount() - 1) would be an invalid index, so nothing is emitted for an
    // empty library.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
  }

 private:
  ReaderCore& core_;
};

// The books of the current category, or one placeholder row when it has none.
class BookListModel : public QAbstractListModel {
 public:
  BookListModel(ReaderCore& core, QObject* parent) : QAbstractListModel(parent), core_(core) {}
  // Asked of the commands every time, so no pointer to a deleted category is kept here. The view
  // still has to be told through reset() when the answer changes.
  const TCategory* category() const { return core_.libraryCommands().CurrentCategory(); }
  // True for no category as well as for an empty one; callers may use category() without a null
  // check after this returned false.
  bool placeholder() const { return !category() || category()->empty(); }
  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    // The result is at least 1, because an empty category still has its placeholder row. Code that
    // maps rows to books must therefore test for the placeholder first.
    return placeholder() ? 1 : static_cast<int>(category()->count());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int row = index.row();
    if (row < 0 || row >= rowCount()) return {};
    // This has to come before at(row): on the placeholder row there may be no category, and there
    // is no book behind row 0.
    if (placeholder()) {
      return role == Qt::DisplayRole ? QVariant(UiText(core_.messages.Text(Msg::CategoryIsEmpty)))
                                     : QVariant();
    }
    const TBook* b = category()->at(static_cast<std::size_t>(row));
    switch (role) {
      case Qt::DisplayRole:
        return UiText(b->Title);
      case kPictureRole:
        // The read flag wins over the position: a book with Read set and Position 500 gets the
        // read picture, one with Read 0 and Position 500 the started one, and one with both 0 the
        // unread one.
        return static_cast<int>(b->Read != 0      ? RowPicture::kRead
                                : b->Position > 0 ? RowPicture::kStarted
                                                  : RowPicture::kUnread);
      case kBoldRole:
        // Compared by address, so a second record of the same file is not drawn bold.
        return b == core_.CurrentBook();
      default:
        return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // An invalid index stands for the empty space below the rows, which takes drops too. The
    // placeholder can be neither selected nor dragged.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    if (placeholder()) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  }
  QStringList mimeTypes() const override { return {QString::fromLatin1(kDragFileMimeType)}; }
  // Copy only: the view must never take rows out by itself after a drag.
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    // Without mime data the view starts no drag.
    if (placeholder()) return nullptr;
    std::vector<int> rows;
    for (const QModelIndex& i : indexes) rows.push_back(i.row());
    // The indexes come in selection order; sorting makes the dragged books follow the list order.
    std::sort(rows.begin(), rows.end());
    const TDragFile drag = core_.libraryCommands().DragBooks(rows);
    return DragFileMimeData(drag, DragOwner(core_.library()), false);
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }
  // Needs no guard for zero rows, unlike the category model's, since rowCount() here never falls
  // below 1.
  void repaintAll() { emit dataChanged(index(0), index(rowCount() - 1)); }

 private:
  ReaderCore& core_;
};

// A row as both lists paint it: the selection colour or white, the picture at
// the left, the text from x = 20.
class LibraryRowDelegate : public QStyledItemDelegate {
 public:
  LibraryRowDelegate(ReaderCore& core, int base, QObject* parent)
      : QStyledItemDelegate(parent), core_(core), base_(base) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QColor back = selected ? StoredToColor(core_.settings.FirstGradientColor) : Qt::white;
    p->fillRect(option.rect, back);
    const LibraryRowRects r = LayoutLibraryRow(option.rect);
    const QVariant picture = index.data(kPictureRole);
    if (picture.isValid()) {
      // The picture is made for the device's pixel ratio, so that it is not scaled up and blurred
      // on a dense screen.
      const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
      p->drawPixmap(r.picture.topLeft(), RowPicturePixmap(static_cast<RowPicture>(picture.toInt()),
                                                          r.picture.width(), ratio));
    }
    // The weight is set before the text is measured: bold text is wider, and eliding with the
    // plain font's metrics would let it run past the text rectangle.
    QFont f = option.font;
    f.setBold(index.data(kBoldRole).toBool());
    p->setFont(f);
    // White text on a dark selection, black otherwise. A white row has lightness 255 and gets
    // black; a selection of RGB 0, 0, 128 has lightness (128 + 0) / 2 = 64 and gets white.
    p->setPen(back.lightness() < 128 ? Qt::white : Qt::black);
    const QString text =
        QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, r.text.width());
    p->drawText(r.text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // The index plays no part in the height. That must stay so, because both lists set uniform
    // item sizes and use one hint for all their rows.
    return {option.rect.width(), LibraryRowHeight(base_, option.fontMetrics.height())};
  }

 private:
  ReaderCore& core_;
  int base_;
};

// A list that takes TDragFile drops (the program's own, or file URLs), as a
// copy: the view itself never takes rows out after a drag.
class LibraryDropView : public QListView {
 public:
  LibraryDropView(LibraryPanel& panel, QWidget* parent) : QListView(parent), panel_(panel) {}

 protected:
  // Whether a drop at the event's position is taken (a hover may select).
  virtual bool over(const QDragMoveEvent& /*e*/) { return true; }
  // Called once per accepted drop, before the event is answered; the subclass decides which
  // command receives the files.
  virtual void dropped(const TDragFile& drag) = 0;

  // Entering checks just the payload. The position is judged in dragMoveEvent, so merely entering
  // the list switches no category.
  void dragEnterEvent(QDragEnterEvent* e) override { answer(e, drag(e->mimeData()).has_value()); }
  void dragMoveEvent(QDragMoveEvent* e) override {
    // The order matters: over() may change the current category, so it is asked only once the
    // payload is known to be usable.
    answer(e, drag(e->mimeData()).has_value() && over(*e));
  }
  // The base class is not called, so the drop goes to the library commands and the model's own
  // drop handling is never reached.
  void dropEvent(QDropEvent* e) override {
    const std::optional<TDragFile> d = drag(e->mimeData());
    if (d) dropped(*d);
    answer(e, d.has_value());
  }
  LibraryCommands& commands() { return panel_.commands(); }

 private:
  static void answer(QDropEvent* e, bool take) {
    if (!take) return e->ignore();
    // The action is forced to copy instead of accepting the proposed one: a source that was told
    // "move" may delete what it dragged.
    e->setDropAction(Qt::CopyAction);
    e->accept();
  }
  std::optional<TDragFile> drag(const QMimeData* mime) const {
    // The owner is built from the same library as in BookListModel::mimeData, so both ends of a
    // drag inside the program use the same owner value.
    return DragFileFromMime(mime, DragOwner(panel_.core_.library()));
  }
  LibraryPanel& panel_;
};

// The category list: hovering a row while dragging makes it current (never
// the history's row); a drop lands on the current category.
class CategoryListView : public LibraryDropView {
 public:
  using LibraryDropView::LibraryDropView;

 protected:
  bool over(const QDragMoveEvent& e) override {
    const QModelIndex top = indexAt(QPoint(1, 1));
    // sizeHintForRow gives -1 when there is no row 0; the base height then stands in, so the row
    // height stays positive.
    const int rowHeight = sizeHintForRow(0) > 0 ? sizeHintForRow(0) : kCategoryRowBase;
    // The y is measured from the top of the first visible row, which may be partly scrolled out.
    // With row 3 on top at y = -6 and the pointer at y = 40, LibraryRowAt gets row 3 and the
    // offset 46.
    const int row = LibraryRowAt(
        top.isValid() ? top.row() : 0,
        e.position().toPoint().y() - (top.isValid() ? visualRect(top).top() : 0), rowHeight);
    // The command may switch the current category and also says whether the hovered row takes the
    // drop; a refusal shows as an ignored drag move.
    return commands().HoverCategory(row);
  }
  void dropped(const TDragFile& drag) override { commands().DropOnCategoryList(drag); }
};

// The book list: a drop lands on the current category.
class BookListView : public LibraryDropView {
 public:
  using LibraryDropView::LibraryDropView;

 protected:
  void dropped(const TDragFile& drag) override { commands().DropOnBookList(drag); }
};

LibraryPanel::LibraryPanel(ReaderCore& core, QWidget* parent) : QWidget(parent), core_(core) {
  setObjectName(u"LibraryPanel"_s);
  setAutoFillBackground(true);
  Shader1 = new TShader(this);
  Shader1->setObjectName(u"Shader1"_s);
  // followBackground computes its bands with the same 200 steps. Change both together, or the
  // label colours are chosen against a gradient that is not the one painted.
  Shader1->SetSteps(200);
  Shader1->SetDirection(false);
  buildControls();
  // The shader is a sibling of the controls, so it is put at the bottom of the stack to stay
  // behind them.
  Shader1->lower();
  applyColors();
  // Subscribed once the controls exist, because ViewChanged touches the lists and labels straight
  // away. The destructor unsubscribes, so the core is not left with a pointer to a dead panel.
  core_.views().Subscribe(this, kViewLibrary | kViewColors);
  refreshLists();
}

LibraryPanel::~LibraryPanel() {
  core_.views().Unsubscribe(this);
}

LibraryCommands& LibraryPanel::commands() const {
  return core_.libraryCommands();
}

// True while typed keys belong to this panel: during a category edit, or with the focus on the
// visible category list, where Delete removes categories.
bool LibraryPanel::keyboardGuard() const {
  return EditingCategory() || (isVisible() && CategoriesList->hasFocus());
}

void LibraryPanel::buildControls() {
  auto label = [this](const char* name, const QString& text) {
    return PlainLabel(this, name, text);
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    // The settings file holds up to 65 535 bytes a field; the bytes are checked as typed.
    e->setMaxLength(65535);
    return e;
  };

  AddCategoryButton = new QPushButton(u"Add category"_s, this);
  AddCategoryButton->setObjectName(u"AddCategoryButton"_s);
  DeleteCategoryButton = new QPushButton(u"Delete category"_s, this);
  DeleteCategoryButton->setObjectName(u"DeleteCategoryButton"_s);
  // Without focus the buttons do not take it from an open category edit, so no FocusOut closes
  // that edit on a click. Both click handlers close it themselves for this reason.
  for (QPushButton* b : {AddCategoryButton, DeleteCategoryButton}) b->setFocusPolicy(Qt::NoFocus);
  connect(AddCategoryButton, &QPushButton::clicked, this, &LibraryPanel::AddCategoryButtonClick);
  connect(DeleteCategoryButton, &QPushButton::clicked, this,
          &LibraryPanel::DeleteCategoryButtonClick);

  categoryModel_ = new CategoryListModel(core_, this);
  CategoriesList = new CategoryListView(*this, this);
  CategoriesList->setObjectName(u"CategoriesList"_s);
  // The model is set before selectionModel() is used below: setModel gives the view a new
  // selection model, and a connection to an earlier one would never fire for these rows.
  CategoriesList->setModel(categoryModel_);
  CategoriesList->setItemDelegate(new LibraryRowDelegate(core_, kCategoryRowBase, this));
  CategoriesList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  CategoriesList->setUniformItemSizes(true);
  // While the list has the focus the window's keys are off, so it takes the
  // focus only when clicked, never as the first control of a new window.
  CategoriesList->setFocusPolicy(Qt::ClickFocus);
  CategoriesList->setAcceptDrops(true);
  CategoriesList->setDropIndicatorShown(false);
  CategoriesList->setDragDropMode(QAbstractItemView::DropOnly);
  // currentChanged covers mouse and keyboard alike. refreshLists also moves the current row, and
  // the flag keeps that from selecting the category again in the middle of a refresh.
  connect(CategoriesList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex&) {
            if (!refreshing_) CategoriesListClick();
          });
  // The edit opens once the list has done with the click: the list takes the
  // focus back as the double click ends, which would close it at once.
  connect(CategoriesList, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
    const int row = i.row();
    QTimer::singleShot(0, this, [this, row] { CategoriesListDblClick(row); });
  });

  // A child of the viewport, not of the list, so the rectangles from visualRect can be used as its
  // geometry without conversion.
  CategoryEdit = new QLineEdit(CategoriesList->viewport());
  CategoryEdit->setObjectName(u"CategoryEdit"_s);
  CategoryEdit->setText(u"New category"_s);
  CategoryEdit->setMaxLength(65535);
  CategoryEdit->hide();

  bookModel_ = new BookListModel(core_, this);
  BookList = new BookListView(*this, this);
  BookList->setObjectName(u"BookList"_s);
  BookList->setModel(bookModel_);
  BookList->setItemDelegate(new LibraryRowDelegate(core_, kBookRowBase, this));
  BookList->setSelectionMode(QAbstractItemView::SingleSelection);
  BookList->setUniformItemSizes(true);
  BookList->setDragEnabled(true);
  BookList->setAcceptDrops(true);
  BookList->setDropIndicatorShown(false);
  BookList->setDragDropMode(QAbstractItemView::DragDrop);
  // With the model's supportedDragActions this keeps a drag inside the program a copy; what
  // happens to the dragged book is left to the drop command.
  BookList->setDefaultDropAction(Qt::CopyAction);
  BookList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(BookList->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex&) {
            if (!refreshing_) BookListClick();
          });
  connect(BookList, &QListView::doubleClicked, this, [this] { BookListDblClick(); });

  BookListMenu = new QMenu(this);
  BookListMenu->setObjectName(u"BookListMenu"_s);
  OpenBookMenuItem = MenuItem(BookListMenu, "OpenBookMenuItem", u"Open"_s, u"Open selected file"_s);
  DeleteBookMenuItem =
      MenuItem(BookListMenu, "DeleteBookMenuItem", u"Delete"_s, u"Delete selcted file(s)"_s);
  RenameBookMenuItem =
      MenuItem(BookListMenu, "RenameBookMenuItem", u"Rename"_s, u"Rename selected file"_s);
  connect(OpenBookMenuItem, &QAction::triggered, this, [this] { BookListDblClick(); });
  connect(DeleteBookMenuItem, &QAction::triggered, this, &LibraryPanel::DeleteBookMenuItemClick);
  connect(RenameBookMenuItem, &QAction::triggered, this, &LibraryPanel::RenameBookMenuItemClick);
  // The requested point is in viewport coordinates, as for any scroll area, so it is mapped
  // through the viewport and not through the list.
  connect(BookList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { BookListMenu->popup(BookList->viewport()->mapToGlobal(at)); });

  // The index is the link to arrange(): captions 0 to 3 pair with its values array in the same
  // order, while 4 and 5 share the last row and are placed by hand.
  captions_[0] = label("BookFileCaption", u"Book file:"_s);
  captions_[1] = label("BookTitleCaption", u"Book title:"_s);
  captions_[2] = label("BookCommentCaption", u"Book comment:"_s);
  captions_[3] = label("BookDateCaption", u"Last opened:"_s);
  captions_[4] = label("BookProgressCaption", u"Progress:"_s);
  captions_[5] = label("BookReadCaption", u"Read:"_s);
  BookFileEdit = edit("BookFileEdit");
  BookTitleEdit = edit("BookTitleEdit");
  BookCommentEdit = edit("BookCommentEdit");
  BookDateLabel = label("BookDateLabel", QString());
  BookProgressLabel = label("BookProgressLabel", QString());
  BookReadLabel = label("BookReadLabel", QString());
  // textEdited fires for the user's typing but not for setText, so filling the edits from a record
  // does not write that record back.
  connect(BookFileEdit, &QLineEdit::textEdited, this,
          [this] { editBookText(BookFileEdit, StoredField::kBookFile); });
  connect(BookTitleEdit, &QLineEdit::textEdited, this,
          [this] { editBookText(BookTitleEdit, StoredField::kBookTitle); });
  connect(BookCommentEdit, &QLineEdit::textEdited, this,
          [this] { editBookText(BookCommentEdit, StoredField::kBookComment); });

  LibraryMenu = new QMenu(this);
  LibraryMenu->setObjectName(u"LibraryMenu"_s);
  AddFilesMenuItem =
      MenuItem(LibraryMenu, "AddFilesMenuItem", u"Add files"_s, u"Add files to the library"_s);
  AddDirectoryMenuItem = MenuItem(LibraryMenu, "AddDirectoryMenuItem", u"Add directory"_s,
                                  u"Add directory to the library"_s);
  ImportDirectoryMenuItem = MenuItem(LibraryMenu, "ImportDirectoryMenuItem", u"Import directory"_s,
                                     u"Import directory files and structure"_s);
  connect(AddFilesMenuItem, &QAction::triggered, this, &LibraryPanel::AddFilesMenuItemClick);
  connect(AddDirectoryMenuItem, &QAction::triggered, this,
          &LibraryPanel::AddDirectoryMenuItemClick);
  connect(ImportDirectoryMenuItem, &QAction::triggered, this,
          &LibraryPanel::ImportDirectoryMenuItemClick);

  FolderDialog = new TBFDialog(core_.dialogs(), this);
  FolderDialog->setObjectName(u"FolderDialog"_s);
  FolderDialog->ParentWindow = this;
  FolderDialog->Flags = bfReturnOnlyFSDirs | brNew;
  FolderDialog->Root = TBFRoot::brDrives;

  walkTimer_ = new QTimer(this);
  // An interval of zero fires once the waiting window events are handled, so a walk uses the idle
  // time of this same thread.
  walkTimer_->setInterval(0);
  connect(walkTimer_, &QTimer::timeout, this, &LibraryPanel::walkSlice);

  for (QObject* o :
       std::initializer_list<QObject*>{CategoriesList, CategoryEdit, BookList, BookReadLabel}) {
    o->installEventFilter(this);
  }
}

void LibraryPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The shader is in no layout and has to be stretched by hand.
  Shader1->setGeometry(rect());
  arrange();
}

void LibraryPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The reading went on while the panel was hidden: progress and the open book.
  refreshLists();
}

void LibraryPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // Row heights derive from the font and are kept by the view, so both lists are laid out again
    // before arrange() reads any row rectangle.
    CategoriesList->doItemsLayout();
    BookList->doItemsLayout();
    arrange();
  }
}

void LibraryPanel::arrange() {
  const int W = width(), H = height();
  const int gap = 4;
  const int editH = BookFileEdit->sizeHint().height();
  const int buttonH = AddCategoryButton->sizeHint().height();
  const int addW = AddCategoryButton->sizeHint().width();
  const int deleteW = DeleteCategoryButton->sizeHint().width();
  // The categories take a quarter: the book details need the room more. The
  // column is never narrower than a button's caption (longer in some
  // languages) while the panel has room for it.
  const int left = std::min(std::max(std::clamp(W / 4, 110, 260), std::max(addW, deleteW)),
                            std::max(110, W / 2));
  // The two buttons side by side when their captions fit, else one above the other.
  int listTop = gap;
  // For example, with W = 800 and captions 90 wide, left is 200 and 90 + 90 + 4 = 184 fits: each
  // button gets 98, at x = 4 and x = 106, and the pair ends at 204, level with the list. With
  // captions of 120 the sum is 244, so they are stacked.
  if (addW + deleteW + gap <= left) {
    const int half = (left - gap) / 2;
    AddCategoryButton->setGeometry(gap, gap, half, buttonH);
    DeleteCategoryButton->setGeometry(gap * 2 + half, gap, left - half - gap, buttonH);
    listTop += buttonH + gap;
  } else {
    AddCategoryButton->setGeometry(gap, gap, left, buttonH);
    DeleteCategoryButton->setGeometry(gap, gap * 2 + buttonH, left, buttonH);
    listTop += 2 * (buttonH + gap);
  }
  // The height is held at zero or above, since a very low panel would otherwise give a negative
  // one.
  CategoriesList->setGeometry(gap, listTop, left, std::max(0, H - listTop - gap));

  // The details below the book list: three edits and the date, each on a row
  // of its own after its caption, then progress and the read flag side by side.
  int captionW = 0;
  for (QLabel* c : captions_) captionW = std::max(captionW, c->sizeHint().width());
  const int x = left + gap * 2;
  const int rightW = std::max(0, W - x - gap);
  const int valueX = x + captionW + gap;
  const int valueW = std::max(0, rightW - captionW - gap);
  // Four rows from the values array plus the shared progress row. With editH = 24 and H = 500 this
  // is 140: the book list spans 4 to 356, the details start at 360, and the last row ends at 496,
  // one gap above the bottom.
  const int detailsH = 5 * (editH + gap);
  BookList->setGeometry(x, gap, rightW, std::max(0, H - gap * 2 - detailsH));
  int y = H - detailsH;
  QWidget* values[] = {BookFileEdit, BookTitleEdit, BookCommentEdit, BookDateLabel};
  for (int i = 0; i < 4; ++i) {
    captions_[i]->setGeometry(x, y, captionW, editH);
    values[i]->setGeometry(valueX, y, valueW, editH);
    y += editH + gap;
  }
  // Sized for the longest value, so the read flag beside it does not shift as the percentage
  // grows.
  const int progressW = BookProgressLabel->fontMetrics().horizontalAdvance(u"100 %"_s) + gap;
  captions_[4]->setGeometry(x, y, captionW, editH);
  BookProgressLabel->setGeometry(valueX, y, progressW, editH);
  const int readX = valueX + progressW + gap * 2;
  const int readCaptionW = captions_[5]->sizeHint().width();
  captions_[5]->setGeometry(readX, y, readCaptionW, editH);
  BookReadLabel->setGeometry(readX + readCaptionW + gap, y,
                             std::max(0, x + rightW - readX - readCaptionW - gap), editH);
  // The rows may have moved or changed width, so an open edit is put back over its category. A
  // category no longer in the library leaves it where it is.
  if (editing_) {
    const int row = core_.library().indexOf(editing_);
    if (row >= 0) CategoryEdit->setGeometry(CategoriesList->visualRect(categoryModel_->index(row)));
  }
  // Comes last because it reads the label positions just set.
  followBackground();
}

void LibraryPanel::followBackground() {
  // The labels stand on the gradient: each takes whichever gradient colour
  // stands out more from the band behind its middle.
  const ReaderSettings& s = core_.settings;
  // The colours go in as second, then first, matching the from and to colours of applyColors.
  // Swapping one pair alone would judge the labels against an upside-down gradient.
  const std::vector<GradientBand> bands =
      ShaderBands(s.SecondGradientColor, s.FirstGradientColor, 200, height());
  QLabel* labels[] = {captions_[0], captions_[1],  captions_[2],      captions_[3], captions_[4],
                      captions_[5], BookDateLabel, BookProgressLabel, BookReadLabel};
  for (QLabel* l : labels) {
    const int y = l->geometry().center().y();
    // Stays black when no band covers the label's middle, as in a panel too low for its rows.
    std::uint32_t behind = 0;
    for (const GradientBand& b : bands) {
      if (y >= b.top && y < b.bottom) behind = b.rgb;  // a later band paints over
    }
    SetStyleTextColor(l, ReadableTextColor(behind, s.FirstGradientColor, s.SecondGradientColor));
  }
}

void LibraryPanel::ViewChanged(unsigned what) {
  // One notification can carry both bits, so they are tested separately.
  if (what & kViewColors) applyColors();
  if (what & kViewLibrary) refreshLists();
}

void LibraryPanel::applyColors() {
  // As the title strip's: from the second colour to the first.
  Shader1->SetFromColor(core_.settings.SecondGradientColor);
  Shader1->SetToColor(core_.settings.FirstGradientColor);
  followBackground();
}

// Picks the colour whose brightness lies further from the background's; the first wins a tie. With
// a background of luma 100, a black first colour differs by 100 and a white second by 155, so the
// second is taken.
QColor ReadableTextColor(std::uint32_t behind, std::int32_t first, std::int32_t second) {
  const auto luma = [](QColor c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
  const QColor back = QColor::fromRgb(behind);
  const QColor a = StoredToColor(first);
  const QColor b = StoredToColor(second);
  return std::abs(luma(a) - luma(back)) >= std::abs(luma(b) - luma(back)) ? a : b;
}

// Brings both lists and the details into line with the core. It may run at any time after
// construction, including in the middle of a walk, so it keeps selection and scroll position where
// the rows still stand for the same things.
void LibraryPanel::refreshLists() {
  refreshing_ = true;
  const int rows = static_cast<int>(core_.library().count());
  if (categoryModel_->rowCount() != rows) {
    categoryModel_->reset();
  } else {
    categoryModel_->repaintAll();
  }
  // A model that keeps its rows keeps the user's selection of several rows.
  const QModelIndex current = categoryModel_->index(commands().currentRow());
  QItemSelectionModel* cs = CategoriesList->selectionModel();
  // NoUpdate moves the current row without touching a selection of several rows that includes it.
  // If the current row is outside the selection, the selection is replaced by that row.
  cs->setCurrentIndex(current, cs->isSelected(current) ? QItemSelectionModel::NoUpdate
                                                       : QItemSelectionModel::ClearAndSelect);

  const TCategory* category = commands().CurrentCategory();
  // -1 means the scroll position is not restored, as when another category is shown.
  int keptScroll = -1;
  // The same category with the same books keeps its scroll position; its
  // rows are only drawn again (a pause changed a book's progress).
  if (category != shownCategory_ || !category || category->count() != shownCount_) {
    // Books coming into the category shown (a walk fills it) leave the list
    // where the user scrolled it.
    if (category && category == shownCategory_) keptScroll = BookList->verticalScrollBar()->value();
    bookModel_->reset();
    shownCategory_ = category;
    shownCount_ = category ? category->count() : 0;
  } else {
    bookModel_->repaintAll();
  }
  if (category && !category->empty()) {
    const auto& books = category->books();
    const auto it = std::find(books.begin(), books.end(), commands().SelectedBook());
    // When the selected book is not in this category, the first one is taken. The commands are
    // told as well, so the core's selection and the highlighted row cannot differ.
    const int row = it == books.end() ? 0 : static_cast<int>(it - books.begin());
    commands().SelectBook(row);
    BookList->setCurrentIndex(bookModel_->index(row));
    showSelectedBook();
  } else {
    clearDetails();
  }
  if (keptScroll >= 0) {
    // After a reset the scroll bar's range is stale until the rows are laid out, and setValue
    // would be cut to that range. Restoring comes after setCurrentIndex, which may itself scroll.
    BookList->doItemsLayout();
    BookList->verticalScrollBar()->setValue(keptScroll);
  }
  refreshing_ = false;
}

void LibraryPanel::CategoriesListClick() {
  const QModelIndex i = CategoriesList->currentIndex();
  if (!i.isValid()) return;
  // Also called after files were added or a walk ended, to run the selection of the current row
  // again although the row did not change.
  commands().SelectCategory(i.row());
}

void LibraryPanel::BookListClick() {
  const TCategory* category = commands().CurrentCategory();
  if (!category || category->empty()) return;
  // The details follow only when the command takes the row; the row may be -1 here.
  if (commands().SelectBook(currentBookRow())) showSelectedBook();
}

int LibraryPanel::currentBookRow() const {
  const QModelIndex i = BookList->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void LibraryPanel::showSelectedBook() {
  const TBook* b = commands().SelectedBook();
  if (!b) return clearDetails();
  for (QLineEdit* e : {BookFileEdit, BookTitleEdit, BookCommentEdit}) e->setEnabled(true);
  BookFileEdit->setText(PathText(b->FileName));
  BookTitleEdit->setText(UiText(b->Title));
  BookCommentEdit->setText(UiText(b->Comment));
  // setText leaves the cursor at the end, so a long path would show its tail. The cursor at 0
  // brings the beginning into view.
  BookFileEdit->setCursorPosition(0);
  BookTitleEdit->setCursorPosition(0);
  BookCommentEdit->setCursorPosition(0);
  BookProgressLabel->setText(QString::number(BookProgressPercent(*b)) + u" %"_s);
  BookDateLabel->setText(UiText(FormatDateTime(b->LastOpened)));
  // A narrow panel may cut the labels; the hint shows them whole.
  BookDateLabel->setToolTip(BookDateLabel->text());
  BookProgressLabel->setToolTip(BookProgressLabel->text());
  BookReadLabel->setText(UiText(core_.messages.Text(b->Read != 0 ? Msg::Yes : Msg::No)));
}

void LibraryPanel::clearDetails() {
  // Empty edits over a book of another category would change a book no row
  // shows: they take no typing until a book is shown again.
  for (QLineEdit* e : {BookFileEdit, BookTitleEdit, BookCommentEdit}) {
    e->clear();
    e->setEnabled(false);
  }
  for (QLabel* l : {BookDateLabel, BookProgressLabel, BookReadLabel}) l->clear();
}

// Runs on every keystroke and stores at once, so there is no separate save step. The file name is
// converted as a path, the other two fields as program text.
void LibraryPanel::editBookText(QLineEdit* edit, StoredField field) {
  if (!commands().SelectedBook()) return;
  const QString text = edit->text();
  const std::string bytes = field == StoredField::kBookFile ? PathBytes(text) : ProgramBytes(text);
  const StorableText stored = commands().SetBookText(field, bytes);
  // A size that differs from what was typed means the command stored something shorter or altered.
  // If 70 bytes were typed and 60 kept, the edit is rewritten with the 60.
  if (stored.refused || stored.text.size() != bytes.size()) {
    // What the record holds now, so the edit never shows what was not stored.
    const TBook* b = commands().SelectedBook();
    const std::string& now = field == StoredField::kBookFile    ? b->FileName
                             : field == StoredField::kBookTitle ? b->Title
                                                                : b->Comment;
    // setText raises no textEdited, so this does not call the handler again.
    edit->setText(field == StoredField::kBookFile ? PathText(now) : UiText(now));
  }
  // The list reads the title from the record, so a repaint is enough and the model needs no reset.
  BookList->viewport()->update();
  if (!stored.message.empty()) tell(stored.message);
}

void LibraryPanel::tell(const std::string& text) {
  core_.dialogs().ShowMessage(core_.messages.Text(Msg::OVWarning), text);
}

std::vector<int> LibraryPanel::selectedCategoryRows() const {
  // The rows come in selection order, not sorted, and the list is empty when nothing is selected.
  std::vector<int> rows;
  for (const QModelIndex& i : CategoriesList->selectionModel()->selectedIndexes()) {
    rows.push_back(i.row());
  }
  return rows;
}

// --- Categories ---

void LibraryPanel::AddCategoryButtonClick() {
  // An edit still open is finished as if confirmed, since editing_ can hold just one category at a
  // time.
  if (editing_) closeCategoryEdit(false);
  TCategory* c = commands().BeginNewCategory();
  openCategoryEdit(c, true);
}

void LibraryPanel::CategoriesListDblClick(int row) {
  // Row 0 is the history, whose name is a translation and cannot be edited. The upper bound is
  // checked because the call arrives through a timer, and the library may have shrunk since the
  // double click.
  if (row <= 0 || static_cast<std::size_t>(row) >= core_.library().count()) return;
  openCategoryEdit(core_.library().at(static_cast<std::size_t>(row)), false);
}

void LibraryPanel::openCategoryEdit(TCategory* category, bool adding) {
  const int row = core_.library().indexOf(category);
  // Stops for the history's row and for a category the library does not hold; no editing state has
  // been changed by then.
  if (row <= 0) return;
  editing_ = category;
  adding_ = adding;
  const QModelIndex index = categoryModel_->index(row);
  // Scrolling comes first, because visualRect depends on the scroll position.
  CategoriesList->scrollTo(index);
  CategoryEdit->setGeometry(CategoriesList->visualRect(index));
  CategoryEdit->setText(adding ? QString() : UiText(category->Name));
  CategoryEdit->show();
  CategoryEdit->setFocus();
  CategoryEdit->selectAll();
}

void LibraryPanel::closeCategoryEdit(bool escape) {
  // Hiding the edit and moving the focus can raise FocusOut, which leads back here through
  // eventFilter. Both conditions stop that second pass, so the category is ended exactly once.
  if (!editing_ || closingEdit_) return;
  closingEdit_ = true;
  TCategory* category = editing_;
  // Cleared before hide() and before the command, which may refresh the lists: arrange() and the
  // event filter then no longer see an edit in progress.
  editing_ = nullptr;
  const std::string text = ProgramBytes(CategoryEdit->text());
  CategoryEdit->hide();
  const LibraryCommands::EditEnd end = adding_
                                           ? commands().EndNewCategory(category, text, escape)
                                           : commands().EndRenameCategory(category, text, escape);
  CategoriesList->setFocus();
  closingEdit_ = false;
  // Shown last, when the edit is closed and the flag is down again, so a focus change caused by
  // the message meets a settled panel.
  if (!end.message.empty()) tell(end.message);
}

void LibraryPanel::DeleteCategoryButtonClick() {
  if (editing_) closeCategoryEdit(false);
  // The rows are collected after the edit has closed, since ending it may change the category list
  // and thus the row numbers.
  commands().DeleteCategories(selectedCategoryRows());
}

// --- Books ---

void LibraryPanel::BookListDblClick() {
  const TCategory* category = commands().CurrentCategory();
  // An empty category still shows a placeholder row that can be double-clicked, and it has no book
  // to open.
  if (!category || category->empty() || currentBookRow() < 0) return;
  commands().OpenBook(currentBookRow());
}

void LibraryPanel::DeleteBookMenuItemClick() {
  commands().DeleteBookMenu(currentBookRow());
}

void LibraryPanel::RenameBookMenuItemClick() {
  // Renaming has no editor of its own in the list: the title field gets the focus, and each
  // keystroke is stored by editBookText.
  BookTitleEdit->setFocus();
  BookTitleEdit->selectAll();
}

void LibraryPanel::BookReadLabelDblClick() {
  commands().ClearReadFlag();
}

bool LibraryPanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == CategoryEdit) {
    // Leaving the edit keeps what was typed, as Return does; Escape passes true instead. The event
    // itself goes on to the edit, which still needs it.
    if (type == QEvent::FocusOut && editing_) {
      closeCategoryEdit(false);
    } else if (type == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        closeCategoryEdit(key == Qt::Key_Escape);
        // Consumed, so the key that ended the edit does not go on to act elsewhere in the window.
        return true;
      }
    }
    return false;
  }
  if (watched == CategoriesList && type == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape && editing_) {
      closeCategoryEdit(false);
      return true;
    }
    // The command reports whether it handled the key; on false the list processes Delete as usual.
    if (key == Qt::Key_Delete) return commands().DeleteCategoriesKey(selectedCategoryRows());
    return false;
  }
  if (watched == BookList && type == QEvent::KeyPress) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      return commands().DeleteBookKey(currentBookRow());
    }
    return false;
  }
  if (watched == BookReadLabel && type == QEvent::MouseButtonDblClick) {
    BookReadLabelDblClick();
    return true;
  }
  return false;
}

// --- Adding and importing ---

void LibraryPanel::AddFilesMenuItemClick() {
  const std::vector<std::string> files = core_.dialogs().ChooseFiles("Add files", kAddFilesFilter);
  // An empty choice leaves the current selection untouched.
  if (files.empty()) return;
  commands().AddFiles(files);
  CategoriesListClick();
}

void LibraryPanel::AddSelectedFiles(const std::vector<std::string>& paths) {
  commands().AddFiles(paths);
  CategoriesListClick();
}

void LibraryPanel::AddDirectoryMenuItemClick() {
  FolderDialog->Title = core_.messages.Text(Msg::SelectDirectory);
  FolderDialog->StartFolder = core_.settings.LastDirectory;
  // A dismissed dialog ends here, before TreeTarget is asked and before any walk starts.
  if (!FolderDialog->Execute()) return;
  const std::string target = commands().TreeTarget();
  startWalk(BookWalk::Kind::kAddTree, FolderDialog->Path, target, true);
}

void LibraryPanel::ImportDirectoryMenuItemClick() {
  FolderDialog->Title = core_.messages.Text(Msg::SelectDirectory);
  FolderDialog->StartFolder = core_.settings.LastDirectory;
  if (!FolderDialog->Execute()) return;
  commands().TreeTarget();
  startWalk(BookWalk::Kind::kImport, FolderDialog->Path, {}, true);
}

// Passes no refresh, so the end of this walk does not select the current category again, unlike
// the walks started from the library menu.
void LibraryPanel::ImportBooks(const std::string& dir) {
  startWalk(BookWalk::Kind::kImport, dir, {}, false);
}

void LibraryPanel::startWalk(BookWalk::Kind kind, const std::string& dir,
                             const std::string& category, bool refresh) {
  // One walk at a time: a second request is dropped, not queued, and the hint line tells the user
  // so.
  if (walk_) {
    core_.session().labels().HintLabel = "Still adding books: wait, or press Escape to stop.";
    core_.views().Changed(kViewHint);
    return;
  }
  walk_ = std::make_unique<BookWalk>(commands().importContext(), kind, dir, category);
  walkRefresh_ = refresh;
  // The first slice runs from the event loop too: the menu closes first.
  walkTimer_->start();
  showWalkProgress();
}

void LibraryPanel::walkSlice() {
  if (!walk_) return;
  QElapsedTimer clock;
  clock.start();
  // Books and categories are summed so that a slice that made just a category counts as a change.
  // Slices that found nothing skip the notification and spare the lists a refresh.
  const int before = walk_->booksAdded() + walk_->categoriesMade();
  bool more = true;
  while (more && clock.elapsed() < kWalkSliceMs) more = walk_->Step(32);
  if (walk_->booksAdded() + walk_->categoriesMade() != before) commands().BooksAdded();
  if (!more) return walkEnded(false);
  showWalkProgress();
}

void LibraryPanel::showWalkProgress() {
  // Needs a running walk; walkSlice calls it only after the check for the last slice.
  core_.session().labels().HintLabel =
      "Adding books (Escape stops): " + std::to_string(walk_->booksAdded()) + " added, " +
      std::to_string(walk_->entriesSeen()) + " entries seen, in " + walk_->currentDir();
  core_.views().Changed(kViewHint);
}

void LibraryPanel::walkEnded(bool cancelled) {
  walkTimer_->stop();
  // Moved out before the notifications, so whatever they trigger sees no walk running and could
  // start a new one. The local copy keeps the count for the closing hint.
  const std::unique_ptr<BookWalk> walk = std::move(walk_);
  commands().BooksAdded();
  if (walkRefresh_) CategoriesListClick();
  core_.session().labels().HintLabel =
      (cancelled ? "Stopped: " : "Done: ") + std::to_string(walk->booksAdded()) + " books added.";
  core_.views().Changed(kViewHint);
}

bool LibraryPanel::CancelWalk() {
  // False tells the caller that there was nothing to stop.
  if (!walk_) return false;
  walk_->Cancel();
  walkEnded(true);
  return true;
}

void LibraryPanel::FinishWalk() {
  if (!walk_) return;
  // Runs the rest in one go without returning to the event loop, so the window does not respond
  // until it is done; the ending is the same as after a sliced walk.
  walk_->Run();
  walkEnded(false);
}

}  // namespace orv::gui
