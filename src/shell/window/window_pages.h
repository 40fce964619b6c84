// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class QWidget;

// The main window's pages as typed structures: each builder fills its page, the handlers and the
// tasks reach the controls through it, so a control that is renamed or missing fails to compile
// instead of failing when its line runs. The controls keep the layout's names as object
// names (each member's comment gives it), which the style sheet and the window tests go by. The
// widgets belong to the window; a page only points at them.
namespace tamberlo {

class AlbumListView;
class ClickableLabel;
class CookieStore;
class EmbeddedBrowser;
struct ServiceHosts;

// "  第一步：登录  ": the embedded browser and its address row.
struct LoginPage {
  QLineEdit* address = nullptr;        // 编辑框_url
  QPushButton* open = nullptr;         // 按钮1 "打开"
  QPushButton* access = nullptr;       // 按钮4 "已经取得进入相册权限"
  QPushButton* back = nullptr;         // 按钮_后退
  EmbeddedBrowser* browser = nullptr;  // 超文本浏览框1
};

// "  第二步：获取相册    ": the input line, the save location, the album list, the log and the
// progress display.
struct CataloguePage {
  // The input line, 分组框2.
  QGroupBox* input = nullptr;
  QComboBox* service = nullptr;        // 组合框1, one entry: "网易相册"
  QLineEdit* owner_address = nullptr;  // 编辑框_号码
  QCheckBox* own_albums = nullptr;     // 选择框_自己的
  QPushButton* fetch = nullptr;        // 按钮_获取相册封面 "2:获取相册"
  // Download, pause and resume take turns in one spot.
  QPushButton* download = nullptr;     // 按钮_下载选中
  QPushButton* pause = nullptr;        // 按钮_暂停线程
  QPushButton* resume = nullptr;       // 按钮_继续下载
  QSpinBox* albums_at_once = nullptr;  // 数值框_同时下载

  // The save location, 分组框5.
  QLineEdit* save_location = nullptr;      // 编辑框_保存位置
  QPushButton* choose_location = nullptr;  // 按钮_选择位置
  QPushButton* open_folder = nullptr;      // 按钮3 "打开目录"
  QPushButton* check_backup = nullptr;     // 按钮_检查备份
  QPushButton* open_pages = nullptr;       // 按钮_打开相册浏览

  // The album list, the log and the progress display, 分组框3.
  QCheckBox* tick_all = nullptr;      // 选择框_全选
  QCheckBox* invert_ticks = nullptr;  // 选择框_反选
  QCheckBox* with_covers = nullptr;   // 选择框_有封面
  ClickableLabel* find = nullptr;     // 标签_查找相册
  QLabel* status = nullptr;           // 标签_动态
  AlbumListView* albums = nullptr;    // 超级列表框1
  // Shown while a retrieval runs; it lies over the list and draws nothing.
  QLabel* canvas = nullptr;          // 画板1
  QPlainTextEdit* log = nullptr;     // 编辑框_操作记录
  QProgressBar* progress = nullptr;  // 进度条1
  QLabel* percentage = nullptr;      // 标签_进度条比例
  QLabel* albums_chosen = nullptr;   // 标签_选择了相册数量
  QLabel* album_reached = nullptr;   // 标签_正在下载相册
  QLabel* photos_done = nullptr;     // 标签_第多少张照片
  QCheckBox* skip_saved = nullptr;   // 选择框_跳过已下载
};

// "  帮助": support, version and update check, and the usage notes.
struct HelpPage {
  QGroupBox* support = nullptr;         // 分组框7 "帮助与支持"
  QPushButton* support_page = nullptr;  // 按钮2 "打开客服页面"
  ClickableLabel* home_page = nullptr;  // 标签7, the maker's home page
  QLabel* about = nullptr;              // 标签_关于
  QGroupBox* version_box = nullptr;     // 分组框4 "软件版本"
  QLabel* version = nullptr;            // 标签_banben
  QLabel* newest_version = nullptr;     // 标签_zxbanben
  QPushButton* check_update = nullptr;  // 按钮_checknew
  QLabel* update_result = nullptr;      // 标签_banbenjieguo
  QTextBrowser* usage = nullptr;        // 编辑框_使用说明
};

// The three pages of the tab control 选择夹1, in its order. Each builder lays its page out on the
// widget given and returns what it made.
LoginPage build_login_page(QWidget* page, bool with_browser, CookieStore& cookies,
                           const ServiceHosts& hosts);
CataloguePage build_catalogue_page(QWidget* page);
HelpPage build_help_page(QWidget* page, const ServiceHosts& hosts);

}  // namespace tamberlo
