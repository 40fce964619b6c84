// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/window_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "catalogue/album_protocol.h"
#include "download/download_plan.h"
#include "shell/browser/embedded_browser.h"
#include "shell/program_about.h"
#include "shell/window/album_list_view.h"
#include "shell/window/clickable_label.h"
#include "shell/window/placed_layout.h"

// Every control at the place the window's layout gives it; the layouts let the window grow and
// shrink from there.
namespace tamberlo {
namespace {

// The layout counts the places on its pages from the tab control's corner, its tab bar (this
// tall) included, and a page is the tab control less a frame of one pixel. Counted from the
// page, as here, every place would lie lower by the height of the bar, and the bottom of each
// page would be cut off.
constexpr int kLayoutTabBarHeight = 22;
constexpr PlacedArea kPage{1, kLayoutTabBarHeight, 921, 592 - kLayoutTabBarHeight - 1};

const char* const kUsage =
    "1. 在“第一步：登录”页的浏览器里登录网易相册。\n"
    "2. 在“第二步：获取相册”页的“1》用户主页：”里输入相册主人的主页地址，例如 "
    "http://photo.163.com/用户名/，然后按“2:获取相册”（或回车键）。\n"
    "3. 勾选要下载的相册，按“3：下载选中”；下载中可以“暂停下载”和“继续下载”。\n"
    "\n"
    "“同时下载”是同时下载几个相册（1–8 个），每个相册各用一个连接；网络慢或服务器常常拒绝时"
    "选 1。\n"
    "“跳过已下载的照片”勾选时，再次下载同一个相册只下载还没有保存的照片，已保存的不会再存一份；"
    "不勾选则每次下载都另存一整套照片。\n"
    "\n"
    "照片保存在“相册保存位置：”所指的文件夹里，每位用户一个文件夹，每个相册一个文件夹："
    "保存位置/用户名/相册名称和照片数/。“打开目录”打开这个文件夹。\n"
    "\n"
    "相册权限显示“双击获取权限”的相册，服务不对你开放：双击这一行，相册会在登录页的浏览器里"
    "打开，在那里取得权限（例如输入相册密码），然后按“已经取得进入相册权限”；相册权限变成"
    "“已取得”后就可以下载了。";

QString utf8(const char* text) { return QString::fromUtf8(text); }

template <typename Control>
Control* named(Control* control, const char* name) {
  control->setObjectName(utf8(name));
  return control;
}

QLabel* label(QWidget* parent, const char* name, const char* caption = "") {
  return named(new QLabel(utf8(caption), parent), name);
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text = {}) {
  return named(new QLineEdit(text, parent), name);
}

// What a screen reader says of a control that has no caption of its own nor a label beside it.
template <typename Control>
Control* spoken(Control* control, const char* name) {
  control->setAccessibleName(utf8(name));
  return control;
}

// The label names the control for a screen reader, and Alt with its key reaches it.
QLabel* naming(QLabel* label, QWidget* control) {
  label->setBuddy(control);
  return label;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  return named(new QPushButton(utf8(caption), parent), name);
}

QCheckBox* check_box(QWidget* parent, const char* name, const char* caption) {
  return named(new QCheckBox(utf8(caption), parent), name);
}

QGroupBox* group(QWidget* parent, const char* name, const QString& caption = {}) {
  return named(new QGroupBox(caption, parent), name);
}

// Controls that never show, or show over others for a moment, keep a fixed place.
template <typename Control>
Control* unlaid(Control* control, int x, int y, int width, int height) {
  control->setGeometry(x, y, width, height);
  return control;
}

}  // namespace

LoginPage build_login_page(QWidget* login, bool with_browser, CookieStore& cookies,
                           const ServiceHosts& hosts) {
  LoginPage page;
  const QString home = QString::fromStdString(service_home_page(hosts));
  PlacedRow address_row(kPage);
  page.address = spoken(edit(login, "编辑框_url", home), "网页地址");
  address_row.stretching(page.address, 3, 592, 32, 200);
  page.open = button(login, "按钮1", "打开");
  address_row.fixed(page.open, 602, 93, 32);
  page.access = button(login, "按钮4", "已经取得进入相册权限");
  address_row.fixed(page.access, 719, 156, 33);
  page.back = button(login, "按钮_后退", "后退");
  page.back->setToolTip(utf8("回到浏览器的上一页"));
  page.back->setEnabled(false);
  address_row.fixed(page.back, 881, 36, 32);

  page.browser = spoken(named(new EmbeddedBrowser(login, with_browser, cookies), "超文本浏览框1"),
                        "网页浏览器");
  PlacedRow browser_row(kPage);
  // The old browser reached past the page's right edge; it keeps the same margin on both sides.
  browser_row.stretching(page.browser, 3, 916, 0, 320);

  PlacedColumn column(kPage);
  column.row(address_row.end(), 42, 33);
  column.stretching(browser_row.end(), 108, 476);
  login->setLayout(column.end());
  return page;
}

namespace {

// The address box gives up the room the download's options take after its button, so the
// controls between them keep their old spacing.
constexpr int kOptionsRoom = 88;

// Download, pause and resume take turns in one spot of one size, so nothing jumps as they
// change; the download's options go into the same row, after it.
void add_download_row(QGroupBox* input, PlacedRow& input_row, CataloguePage& page) {
  auto* download_row = new QHBoxLayout;
  download_row->setSpacing(6);
  auto* one_spot = new QStackedLayout;
  one_spot->setStackingMode(QStackedLayout::StackAll);
  page.download = button(input, "按钮_下载选中", "3：下载选中");
  page.resume = button(input, "按钮_继续下载", "继续下载");
  page.pause = button(input, "按钮_暂停线程", "暂停下载");
  for (QPushButton* turn : {page.download, page.resume, page.pause}) {
    turn->setFixedSize(88, 32);
    one_spot->addWidget(turn);
  }
  page.resume->hide();
  page.pause->hide();
  download_row->addLayout(one_spot);
  // How many albums a download takes on at the same time.
  auto* at_once_label = label(input, "标签_同时下载", "同时下载");
  at_once_label->setFixedWidth(std::max(52, at_once_label->sizeHint().width()));
  auto* at_once = named(new QSpinBox(input), "数值框_同时下载");
  naming(at_once_label, at_once);
  at_once->setRange(1, kMostAlbumsAtOnce);
  at_once->setFixedSize(std::max(46, at_once->sizeHint().width()), 24);
  at_once->setToolTip(utf8("同时下载几个相册（1–") + QString::number(kMostAlbumsAtOnce) +
                      utf8("），每个相册各用一个连接，照片之间各自停顿"));
  page.albums_at_once = at_once;
  download_row->addWidget(at_once_label);
  download_row->addWidget(at_once);
  input_row.nested(download_row, 786 - kOptionsRoom,
                   88 + 6 + at_once_label->width() + 6 + at_once->width());
}

QGroupBox* build_input_line(QWidget* catalogue, CataloguePage& page) {
  auto* input = group(catalogue, "分组框2");
  const PlacedArea input_area = content_area(input, 902, 49);
  page.service = spoken(named(new QComboBox(input), "组合框1"), "相册服务");
  page.service->addItem(utf8("网易相册"));
  page.service->setCurrentIndex(0);
  PlacedRow input_row(input_area);
  input_row.fixed(page.service, 6, 160, 24);
  page.owner_address = edit(input, "编辑框_号码");
  input_row.fixed(naming(label(input, "标签1", "1》用户主页："), page.owner_address), 171, 68, 24);
  input_row.stretching(page.owner_address, 242, 360 - kOptionsRoom, 26, 120);
  page.own_albums = check_box(input, "选择框_自己的", "自己相册");
  input_row.fixed(page.own_albums, 605 - kOptionsRoom, 73, 24);
  page.fetch = button(input, "按钮_获取相册封面", "2:获取相册");
  input_row.fixed(page.fetch, 682 - kOptionsRoom, 88, 32);
  add_download_row(input, input_row, page);
  PlacedColumn input_column(input_area);
  input_column.row(input_row.end(), 12, 32);
  input->setLayout(input_column.end());
  return input;
}

QGroupBox* build_save_location(QWidget* catalogue, CataloguePage& page) {
  auto* location = group(catalogue, "分组框5");
  const PlacedArea location_area = content_area(location, 902, 48);
  PlacedRow location_row(location_area);
  // The old label reached under the box beside it; it is as wide as its caption.
  page.save_location = edit(location, "编辑框_保存位置");
  location_row.fixed(naming(label(location, "标签_保存路径", "相册保存位置："), page.save_location),
                     8, 0, 32);
  // The box leaves room for the backup's two buttons after it.
  location_row.stretching(page.save_location, 89, 405, 29, 160);
  page.check_backup = spoken(button(location, "按钮_检查备份", "检查备份"), "检查备份");
  location_row.fixed(page.check_backup, 500, 80, 27);
  page.open_pages = spoken(button(location, "按钮_打开相册浏览", "打开相册浏览"), "打开相册浏览");
  location_row.fixed(page.open_pages, 586, 92, 27);
  page.choose_location = button(location, "按钮_选择位置", "选择存放位置");
  location_row.fixed(page.choose_location, 684, 85, 27);
  page.open_folder = button(location, "按钮3", "打开目录");
  location_row.fixed(page.open_folder, 788, 85, 27);
  PlacedColumn location_column(location_area);
  location_column.row(location_row.end(), 12, 32);
  location->setLayout(location_column.end());
  return location;
}

// Above the list: the ticks for all rows, covers, the find link and the status line.
QLayout* list_options_row(QGroupBox* albums, const PlacedArea& albums_area, CataloguePage& page) {
  PlacedRow options_row(albums_area);
  page.tick_all = check_box(albums, "选择框_全选", "全选");
  options_row.fixed(page.tick_all, 16, 46, 16);
  page.invert_ticks = check_box(albums, "选择框_反选", "反选");
  options_row.fixed(page.invert_ticks, 76, 46, 16);
  page.with_covers = check_box(albums, "选择框_有封面", "有封面图(低配电脑不要选)");
  options_row.fixed(page.with_covers, 138, 164, 16);
  page.find = named(new ClickableLabel(utf8("查找相册"), albums), "标签_查找相册");
  page.find->setToolTip(utf8("按名称查找相册（Ctrl+F）"));
  options_row.fixed(page.find, 317, 52, 24);
  // The old status line ran past the frame; it ends where the log does.
  page.status = label(albums, "标签_动态");
  options_row.stretching(page.status, 431, 450, 24, 120);
  return options_row.end();
}

// The album list beside the operation log.
QLayout* list_and_log_row(QGroupBox* albums, const PlacedArea& albums_area, CataloguePage& page) {
  page.albums = spoken(named(new AlbumListView(albums), "超级列表框1"), "相册列表");
  auto* log_frame = group(albums, "分组框1");
  PlacedRow lists_row(albums_area);
  // The list and the log share the width in the proportion they start with.
  lists_row.stretching(page.albums, 6, 667, 0, 300, 667);
  lists_row.stretching(log_frame, 681, 200, 0, 150, 200);
  // Covers go straight into the list; the canvas stays a control that a retrieval shows and
  // hides. While shown it lies over the list, so clicks must pass through it.
  page.canvas = unlaid(named(new QLabel(albums), "画板1"), 455, 107, 112, 88);
  page.canvas->setAttribute(Qt::WA_TransparentForMouseEvents);
  page.canvas->hide();

  const PlacedArea log_area = content_area(log_frame, 200, 383);
  page.log = named(new QPlainTextEdit(log_frame), "编辑框_操作记录");
  page.log->setReadOnly(true);
  page.log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The log fills its frame; the old one left a third of the frame's bottom empty.
  PlacedColumn log_column(log_area, 8, 184);
  log_column.fixed(naming(label(log_frame, "标签3", "执行操作日志："), page.log), 12, 19);
  log_column.stretching(page.log, 42, 333, 60);
  log_frame->setLayout(log_column.end());
  return lists_row.end();
}

// Below the list: the progress bar and the captions of the download.
QLayout* progress_row(QGroupBox* albums, const PlacedArea& albums_area, CataloguePage& page) {
  page.progress = named(new QProgressBar(albums), "进度条1");
  page.progress->setRange(0, 100);
  page.progress->setValue(0);
  page.progress->setTextVisible(false);
  PlacedRow row(albums_area);
  row.fixed(naming(label(albums, "标签_进度", "下载进度："), page.progress), 7, 56, 35);
  row.stretching(page.progress, 74, 280, 24, 120);
  page.percentage = label(albums, "标签_进度条比例");
  row.fixed(page.percentage, 359, 41, 23);
  page.albums_chosen = label(albums, "标签_选择了相册数量");
  row.fixed(page.albums_chosen, 404, 144, 23);
  page.album_reached = label(albums, "标签_正在下载相册");
  row.fixed(page.album_reached, 554, 110, 23);
  page.photos_done = label(albums, "标签_第多少张照片");
  row.fixed(page.photos_done, 666, 95, 23);
  // The one free spot of the old page, at the end of the download's own row. Off, a second
  // download writes a second set of files beside the first; it starts on for a new user.
  page.skip_saved = check_box(albums, "选择框_跳过已下载", "跳过已下载的照片");
  row.fixed(page.skip_saved, 764, 122, 23);
  return row.end();
}

QGroupBox* build_album_area(QWidget* catalogue, CataloguePage& page) {
  auto* albums = group(catalogue, "分组框3");
  const PlacedArea albums_area = content_area(albums, 902, 459);
  QLayout* options = list_options_row(albums, albums_area, page);
  QLayout* lists = list_and_log_row(albums, albums_area, page);
  QLayout* progress = progress_row(albums, albums_area, page);
  PlacedColumn albums_column(albums_area);
  albums_column.row(options, 14, 24);
  albums_column.stretching(lists, 41, 378);
  albums_column.row(progress, 418, 35);
  albums->setLayout(albums_column.end());
  return albums;
}

}  // namespace

CataloguePage build_catalogue_page(QWidget* catalogue) {
  CataloguePage page;
  page.input = build_input_line(catalogue, page);
  QGroupBox* location = build_save_location(catalogue, page);
  QGroupBox* albums = build_album_area(catalogue, page);
  PlacedColumn column(kPage, 10, 902);
  column.fixed(page.input, 25, 49);
  column.fixed(location, 73, 48);
  column.stretching(albums, 125, 459, 260);
  catalogue->setLayout(column.end());
  return page;
}

namespace {

// The version, the newest version and the update check, inside the support frame.
void build_version_box(QGroupBox* support, HelpPage& page) {
  page.version_box = unlaid(group(support, "分组框4", utf8("软件版本")), 360, 25, 488, 223);
  QGroupBox* box = page.version_box;
  unlaid(label(box, "标签5", "当前版本："), 313, 34, 60, 40);
  page.version = unlaid(label(box, "标签_banben"), 377, 34, 95, 40);
  unlaid(label(box, "标签_xinbanben", "最新版本："), 313, 82, 60, 40);
  page.newest_version = unlaid(label(box, "标签_zxbanben"), 377, 82, 95, 40);
  page.check_update = unlaid(button(box, "按钮_checknew", "检测程序是否有更新"), 313, 129, 159, 40);
  page.update_result = unlaid(label(box, "标签_banbenjieguo"), 312, 182, 160, 24);
}

// The help and support frame keeps its size.
QGroupBox* build_support_frame(QWidget* help, HelpPage& page, const ServiceHosts& hosts) {
  page.support = group(help, "分组框7", utf8("帮助与支持"));
  QGroupBox* support = page.support;
  support->setFixedSize(856, 256);
  unlaid(label(support, "标签6", "在线客服："), 7, 29, 64, 26);
  page.support_page = unlaid(button(support, "按钮2", "打开客服页面"), 77, 29, 96, 24);
  page.support_page->setToolTip(utf8("在浏览器中打开在线客服页面：") +
                                QString::fromStdString(hosts.maker_support_page));
  unlaid(label(support, "标签9", "了解更多相册下载工具："), 7, 76, 159, 24);
  page.home_page =
      named(new ClickableLabel(QString::fromStdString(hosts.maker_home_page), support), "标签7");
  page.home_page->setToolTip(utf8("在浏览器中打开作者主页"));
  // The old link was cut short; it shows the whole address.
  page.home_page->ensurePolished();
  unlaid(page.home_page, 7, 119, std::max(165, page.home_page->sizeHint().width()), 20);
  // Below the link: the version, the licence and the libraries the program runs with.
  page.about = unlaid(label(support, "标签_关于"), 7, 150, 345, 96);
  page.about->setText(help_page_about_text());
  page.about->setWordWrap(true);
  page.about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  page.about->setTextInteractionFlags(Qt::TextSelectableByMouse);
  build_version_box(support, page);
  return support;
}

// How to use the program, for whoever opens the help page first.
QGroupBox* build_usage_notes(QWidget* help, HelpPage& page) {
  auto* usage = group(help, "分组框_使用说明", utf8("使用说明"));
  // A text that scrolls, so a small window still shows all of it.
  page.usage = spoken(named(new QTextBrowser(usage), "编辑框_使用说明"), "使用说明");
  page.usage->setPlainText(utf8(kUsage));
  page.usage->setFrameShape(QFrame::NoFrame);
  const PlacedArea usage_area = content_area(usage, 856, 263);
  PlacedColumn usage_column(usage_area, 8, 840);
  usage_column.stretching(page.usage, 24, 231, 40);  // below the title
  usage->setLayout(usage_column.end());
  return usage;
}

}  // namespace

HelpPage build_help_page(QWidget* help, const ServiceHosts& hosts) {
  HelpPage page;
  QGroupBox* support = build_support_frame(help, page, hosts);
  QGroupBox* usage = build_usage_notes(help, page);
  PlacedRow support_row(kPage);
  constexpr int kMargin = 11;
  support_row.fixed(support, kMargin, 856, 256);
  // The smallest window keeps the same margin right of the frame as left of it; without it the
  // frame, which keeps its size, ran up against the page's edge.
  help->setMinimumWidth(kMargin + 856 + kMargin);
  PlacedRow usage_row(kPage);
  usage_row.stretching(usage, 11, 856, 0, 400);
  PlacedColumn column(kPage);
  column.row(support_row.end(), 49, 256);
  column.stretching(usage_row.end(), 313, 263);
  help->setLayout(column.end());
  return page;
}

}  // namespace tamberlo
