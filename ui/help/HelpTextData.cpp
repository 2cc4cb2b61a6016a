// The help texts of every control, in table order. Each text is the English part, a blank line and the Japanese
// part, each a single line; "{warn}" ... "{/warn}" marks the passage the overlay draws as a warning. The English
// parts use only characters the Latin typeface has. A text must fit the overlay strip at the smallest editor width,
// three lines (five with a warning) at 825 px; the tests check both.

#include "ui/help/HelpTexts.h"

#include <array>

namespace klv2850
{
namespace
{
// Each entry pairs a control's key with its text, in the table's order. Each text is three
// adjacent string literals that the compiler joins into one: the English part, "\n\n" and the
// Japanese part. selectHelpLanguage splits at the first blank line, so the English part must not
// contain one, or the rest of it would be shown as Japanese. In every entry with a warning, each
// language has one "{warn}"..."{/warn}" pair, and the pair closes at the end of that part;
// parseHelpSegments drops the markers. Such texts get at least the 90-pixel strip, the others at
// least 60.
const std::array<HelpTextEntry, kNumHelpTexts>
    entries {
        {
            { "bypass",
              "Bypasses the whole plug-in: the signal passes through unchanged. Switching bypass on also cancels a running Auto Input or Auto Output measurement. The host's bypass control follows this switch."
              "\n\n"
              "プラグイン全体をバイパスし、信号を無加工のまま通します。バイパスをオンにすると、実行中の Auto Input / Auto Output の測定も中止されます。ホストのバイパス操作もこのスイッチに連動します。" },
            { "polarity",
              "Inverts the polarity of the output (Ø). It applies to both channels, at the very end of the chain."
              "\n\n"
              "出力の極性を反転します（Ø）。両チャンネルに対し、処理チェーンの最後で適用されます。" },
            { "mode",
              "Selects the preamplifier model. Standard uses static waveshaper curves taken from the measured unit and keeps the CPU load low. Hybrid runs neural-network models that also capture the preamp's dynamic behaviour, at a higher CPU cost. Switching fades the audio out and back in briefly."
              "\n\n"
              "プリアンプのモデルを選びます。Standard は実機の測定に基づく静的な波形カーブを使い、CPU 負荷を低く抑えます。Hybrid はニューラルネットワークのモデルでプリアンプの動的な振る舞いまで再現しますが、CPU 負荷は高くなります。切り替え時は音声が一瞬フェードアウト／インします。" },
            { "presetAB",
              "Switches between the comparison slots A and B. Each slot keeps its own complete settings and preset, so two setups can be compared instantly. The button next to it copies the active slot to the other."
              "\n\n"
              "比較用のスロット A と B を切り替えます。各スロットはすべての設定とプリセットを個別に保持するため、2 つのセッティングを瞬時に聴き比べられます。隣のボタンで、アクティブなスロットをもう一方へコピーできます。" },
            { "msStereoMode",
              "Switches the processing between L/R (left and right) and M/S (mid and side). In M/S the two EQ channels work on the mid and side signals, so the centre and the sides can be shaped separately. Not available on mono tracks."
              "\n\n"
              "処理を L/R（左右）と M/S（ミッド／サイド）で切り替えます。M/S では 2 つの EQ チャンネルがミッドとサイドの信号に対応し、センターとサイドを別々に調整できます。モノラル処理時は使用できません。" },
            { "helpToggle",
              "Toggles the help overlay. When enabled, hovering over any control shows a description."
              "\n\n"
              "ヘルプ表示のオン／オフを切り替えます。オンにすると、コントロールにマウスを重ねたときに説明が表示されます。" },
            { "copyLR",
              "Copies EQ settings from the selected channel to the opposite channel. L>R when L is selected, R>L when R is selected (M>S or S>M in M/S mode). Available only when Stereo Link is off."
              "\n\n"
              "選択中のチャンネルの EQ 設定を反対側のチャンネルへコピーします。L 選択時は L>R、R 選択時は R>L（M/S モードでは M>S または S>M）です。Stereo Link がオフのときのみ使用できます。" },
            { "inputTrim",
              "Input level into the plug-in, from -36 to +36 dB. A higher level drives the preamplifier and the clipper harder. With Unity on, the output is compensated, so only the drive changes. Double-click or Alt-click resets it to 0 dB."
              "\n\n"
              "プラグインへの入力レベルを -36〜+36 dB で調整します。レベルを上げるほど、プリアンプとクリッパーが強くドライブされます。Unity がオンのときは出力側で補正されるため、音量は変わらずドライブ感だけが変わります。ダブルクリックまたは Alt+クリックで 0 dB に戻ります。" },
            { "outputTrim",
              "Output level after all processing, from -36 to +36 dB. Auto Output sets it so that the output matches the loudness of the input. Double-click or Alt-click resets it to 0 dB."
              "\n\n"
              "すべての処理の後の出力レベルを -36〜+36 dB で調整します。Auto Output を使うと、出力の音量が入力と揃うように自動で設定されます。ダブルクリックまたは Alt+クリックで 0 dB に戻ります。" },
            { "unityGain",
              "Gain staging mode. Unity compensates the Input Trim at the output, so the trim changes the drive but not the loudness. Ref Cal adds the reference calibration measured by Auto Input to the input; the offset is shown in brackets. Left-click cycles Off, Unity, Ref Cal; right-click cycles backward."
              "\n\n"
              "ゲインステージングのモードです。Unity は Input Trim の分を出力側で打ち消し、音量を変えずにドライブ量だけを変えます。Ref Cal は Auto Input で測定したリファレンス補正値を入力に加え、その値を括弧内に表示します。左クリックで Off → Unity → Ref Cal の順に、右クリックで逆順に切り替わります。" },
            { "eqOn", "Engages or bypasses the EQ section. Mirrors the hardware EQ IN switch."
                      "\n\n"
                      "EQ セクションを有効にするか、バイパスします。ハードウェアの EQ IN スイッチに相当します。" },
            { "stereoLink",
              "Links the L/R (or M/S) EQ channels so both share the same settings. When off, each channel can be adjusted independently. Not available on mono tracks."
              "\n\n"
              "L/R（または M/S）の EQ チャンネルをリンクし、両チャンネルで同じ設定を共有します。オフ時は各チャンネルを個別に調整できます。モノラル処理時は有効にできません。" },
            { "eqChannel",
              "Selects which channel's EQ is displayed and edited (L/R, or M/S in M/S mode). Available when Stereo Link is off. Not available on mono tracks."
              "\n\n"
              "表示・編集する EQ チャンネルを選びます（L/R、M/S モードでは M/S）。Stereo Link がオフのときに使用できます。モノラル処理時は使用できません。" },
            { "hpfStep",
              "High-pass filter frequency. Turn the knob fully down to its Off detent to disable the filter. Right-click / Ctrl+click to temporarily bypass this filter without moving the knob."
              "\n\n"
              "ハイパスフィルターの周波数です。ノブを左いっぱいの Off 位置まで回すと、フィルターが無効になります。右クリック / Ctrl+クリックで、ノブを動かさずにこのフィルターを一時的にバイパスできます。" },
            { "lpfStep",
              "Low-pass filter frequency. Turn the knob fully up to its Off detent to disable the filter. Right-click / Ctrl+click to temporarily bypass this filter without moving the knob."
              "\n\n"
              "ローパスフィルターの周波数です。ノブを右いっぱいの Off 位置まで回すと、フィルターが無効になります。右クリック / Ctrl+クリックで、ノブを動かさずにこのフィルターを一時的にバイパスできます。" },
            { "lfStep",
              "Low Frequency band frequency. The knob steps through 30, 50, 100, 200, 300, 400 and 450 Hz at equal spacing and moves smoothly in between. Double-click or Alt-click resets it to 200 Hz."
              "\n\n"
              "LF（低域）バンドの周波数です。ノブは 30、50、100、200、300、400、450 Hz を等間隔にたどり、その間は連続的に変化します。ダブルクリックまたは Alt+クリックで 200 Hz に戻ります。" },
            { "lfGain",
              "Low Frequency shelf gain. The range follows the selected EQ style. Right-click / Ctrl+click to bypass this band's gain."
              "\n\n"
              "LF（低域）シェルフのゲインです。可変範囲は選択中の EQ スタイルによって変わります。右クリック / Ctrl+クリックで、このバンドのゲインをバイパスできます。" },
            { "lmfFreq",
              "Low-Mid band centre frequency, 200 Hz–2.5 kHz (50 Hz–2.5 kHz with the ÷3 range switch in G Style). Double-click or Alt-click resets it to 1 kHz."
              "\n\n"
              "LMF（中低域）バンドの中心周波数です。範囲は 200 Hz–2.5 kHz です（G Style で ÷3 レンジスイッチがオンのときは 50 Hz–2.5 kHz）。ダブルクリックまたは Alt+クリックで 1 kHz に戻ります。" },
            { "lmfDiv3",
              "Divide-by-3 range switch (G Style). Extends the LMF knob range from 200 Hz–2.5 kHz down to 50 Hz."
              "\n\n"
              "÷3 レンジスイッチ（G Style）。LMF ノブの可動レンジを 200 Hz–2.5 kHz から 50 Hz まで拡張します。" },
            { "lmfGain",
              "Low-Mid band gain: ±22 dB in G Style, ±15 dB in Brown and Orange, ±18 dB in Black. Right-click / Ctrl+click to bypass this band's gain."
              "\n\n"
              "LMF（中低域）バンドのゲインです。可変範囲は G Style で ±22 dB、Brown と Orange で ±15 dB、Black で ±18 dB です。右クリック / Ctrl+クリックで、このバンドのゲインをバイパスできます。" },
            { "lmfQ",
              "Low-Mid band Q (bandwidth), from 0.1 to 3.5: lower values give a wider curve, higher values a narrower one. The value is shown while Digital Q is on."
              "\n\n"
              "LMF（中低域）バンドの Q（帯域幅）を 0.1〜3.5 で調整します。値が小さいほどカーブは広く、大きいほど狭くなります。Digital Q がオンのときは数値が表示されます。" },
            { "hmfFreq",
              "High-Mid band centre frequency, 600 Hz–7 kHz (600 Hz–18 kHz with the x3 range switch in G Style). Double-click or Alt-click resets it to 3 kHz."
              "\n\n"
              "HMF（中高域）バンドの中心周波数です。範囲は 600 Hz–7 kHz です（G Style で x3 レンジスイッチがオンのときは 600 Hz–18 kHz）。ダブルクリックまたは Alt+クリックで 3 kHz に戻ります。" },
            { "hmfX3",
              "Times-3 range switch (G Style). Extends the HMF knob range from 600 Hz–7 kHz up to 18 kHz."
              "\n\n"
              "×3 レンジスイッチ（G Style）。HMF ノブの可動レンジを 600 Hz–7 kHz から 18 kHz まで拡張します。" },
            { "hmfGain",
              "High-Mid band gain: ±22 dB in G Style, ±15 dB in Brown and Orange, ±18 dB in Black. Right-click / Ctrl+click to bypass this band's gain."
              "\n\n"
              "HMF（中高域）バンドのゲインです。可変範囲は G Style で ±22 dB、Brown と Orange で ±15 dB、Black で ±18 dB です。右クリック / Ctrl+クリックで、このバンドのゲインをバイパスできます。" },
            { "hmfQ",
              "High-Mid band Q (bandwidth), from 0.1 to 3.5: lower values give a wider curve, higher values a narrower one. The value is shown while Digital Q is on."
              "\n\n"
              "HMF（中高域）バンドの Q（帯域幅）を 0.1〜3.5 で調整します。値が小さいほどカーブは広く、大きいほど狭くなります。Digital Q がオンのときは数値が表示されます。" },
            { "hfStep",
              "High Frequency band frequency. The knob steps through 1.5, 2, 5, 8, 10, 14 and 16 kHz at equal spacing and moves smoothly in between. Double-click or Alt-click resets it to 8 kHz."
              "\n\n"
              "HF（高域）バンドの周波数です。ノブは 1.5、2、5、8、10、14、16 kHz を等間隔にたどり、その間は連続的に変化します。ダブルクリックまたは Alt+クリックで 8 kHz に戻ります。" },
            { "hfGain",
              "High Frequency shelf gain. The range follows the selected EQ style. Right-click / Ctrl+click to bypass this band's gain."
              "\n\n"
              "HF（高域）シェルフのゲインです。可変範囲は選択中の EQ スタイルによって変わります。右クリック / Ctrl+クリックで、このバンドのゲインをバイパスできます。" },
            { "eqVersion",
              "Selects the EQ style: Pink (G Style) or Brown / Orange / Black (E versions). Each style has its own modeled response and panel ranges."
              "\n\n"
              "EQ スタイルを選びます：Pink（G Style）、または Brown / Orange / Black（E バージョン）。スタイルごとに、モデリングされた特性とパネルの可変範囲が異なります。" },
            { "shelfBell", "Switches this band between Shelf and Bell (E styles only)."
                           "\n\n"
                           "このバンドをシェルフ⇄ベルで切り替えます（E スタイルのみ）。" },
            { "input",
              "Selects the preamplifier input: Mic In (with the Impedance control) or Line In. Clicking either button switches to the other input. {warn}Mic In and Line In keep separate Drive settings, so switching can change the level and the amount of distortion abruptly.{/warn}"
              "\n\n"
              "プリアンプの入力を Mic In（Impedance 調整付き）と Line In から選びます。どちらのボタンを押しても、もう一方の入力に切り替わります。{warn}Mic In と Line In は Drive の設定を別々に保持するため、切り替えると音量や歪みの量が急に変わることがあります。{/warn}" },
            { "drive",
              "Preamplifier drive: how much of the modeled preamp's colour and saturation is added, from OFF to 100 %. Mic In and Line In each keep their own value. Right-click / Ctrl+click to bypass the drive without moving the knob. {warn}High settings distort strongly, especially in the low end; raise LECF if the bass becomes muddy.{/warn}"
              "\n\n"
              "プリアンプのドライブ量です。モデリングしたプリアンプの質感と飽和感を OFF〜100 % の範囲で加えます。Mic In と Line In で別々の値を保持します。右クリック / Ctrl+クリックで、ノブを動かさずにドライブをバイパスできます。{warn}設定が高いと、特に低域で強く歪みます。低域が濁る場合は LECF を上げてください。{/warn}" },
            { "impedance",
              "Input impedance of the mic preamp: Lo or Hi. With Impedance Morph enabled in the settings menu, the knob blends continuously from Lo to Hi. Available with Mic In only. {warn}While the morph sits between Lo and Hi, both impedance models run at once, which doubles the preamp's CPU load in Hybrid mode.{/warn}"
              "\n\n"
              "マイクプリアンプの入力インピーダンスを Lo / Hi で切り替えます。設定メニューで Impedance Morph を有効にすると、Lo から Hi まで連続的に変化させられます。Mic In のときのみ使用できます。{warn}モーフが Lo と Hi の中間にある間は 2 つのインピーダンスモデルが同時に動作するため、Hybrid モードではプリアンプの CPU 負荷が 2 倍になります。{/warn}" },
            { "analogExpansion",
              "Recreates the small measured differences between the two hardware units of a stereo pair, in the preamp and the EQ, from OFF to 100 %. Right-click / Ctrl+click to bypass it without moving the knob. Not available on mono tracks. {warn}It makes the two channels deliberately different, which can shift the stereo image slightly; in M/S mode the differences apply to mid and side instead.{/warn}"
              "\n\n"
              "ステレオペアの実機 2 台の間で測定されたわずかな特性差を、プリアンプと EQ に OFF〜100 % で再現します。右クリック / Ctrl+クリックで、ノブを動かさずにバイパスできます。モノラル処理時は使用できません。{warn}左右のチャンネルを意図的に異ならせるため、ステレオイメージがわずかにずれることがあります。M/S モードでは、この差はミッドとサイドに適用されます。{/warn}" },
            { "clipper",
              "Selects the clipper after the preamp. Practical (0dBFS) limits peaks to 0 dBFS; Accurate (+30dBu) models the hardware's headroom and lets peaks reach about +8 dBFS. Click the lit button to turn the clipper off."
              "\n\n"
              "プリアンプ後段のクリッパーを選びます。Practical（0dBFS）はピークを 0 dBFS に制限し、Accurate（+30dBu）は実機のヘッドルームを再現してピークが約 +8 dBFS まで達します。点灯中のボタンを押すと、クリッパーがオフになります。" },
            { "oversample",
              "Oversampling of the preamp and the clipper: 1x, 2x or 4x. Higher factors reduce aliasing from distortion but cost more CPU; at high sample rates the factor is limited automatically. Left-click cycles forward; right-click cycles backward."
              "\n\n"
              "プリアンプとクリッパーのオーバーサンプリング倍率（1x / 2x / 4x）です。倍率を上げると歪みによるエイリアシングが減りますが、CPU 負荷は増えます。高いサンプルレートでは倍率が自動的に制限されます。左クリックで順送り、右クリックで逆送りします。" },
            { "clipperDrive",
              "Clip Gain: the level into the clipper, from 0 to +36 dB (-36 to +36 dB while Unity > Clip is on). The gain also applies while the clipper is off. Right-click / Ctrl+click to bypass it without moving the knob. Double-click resets it to 0 dB."
              "\n\n"
              "Clip Gain：クリッパーへの入力レベルを 0〜+36 dB（Unity > Clip がオンのときは -36〜+36 dB）で調整します。クリッパーがオフでもゲインは適用されます。右クリック / Ctrl+クリックで、ノブを動かさずにバイパスできます。ダブルクリックで 0 dB に戻ります。" },
            { "unityToClip", "Compensates the Input Trim at the clipper instead of at the output: Clip Gain follows the Input Trim in the opposite direction, so the trim drives the preamp while the clipper sees the same level. Turning it on also turns Unity on; turning it off restores the previous Clip Gain."
                             "\n\n"
                             "Input Trim の補正を、出力ではなくクリッパーの手前で行います。Clip Gain が Input Trim と逆方向に追従するため、トリムでプリアンプをドライブしても、クリッパーへのレベルは変わりません。オンにすると Unity もオンになり、オフにすると元の Clip Gain に戻ります。" },
            { "autoInput",
              "Measures the input for 3 seconds and sets the Input Trim so that the louder channel averages -18 dBFS RMS (with Ref Cal active, it sets the calibration offset instead), then runs Auto Output. Play typical material during the countdown; click again to cancel."
              "\n\n"
              "入力を 3 秒間測定し、大きい方のチャンネルの平均が -18 dBFS RMS になるよう Input Trim を設定します（Ref Cal 使用時は代わりに補正値を設定）。続けて Auto Output を実行します。カウントダウン中は普段の素材を再生してください。もう一度押すと中止します。" },
            { "autoOutput",
              "Measures the input and the output for 3 seconds and sets the Output Trim so that the output loudness matches the input. Play typical material during the countdown; click again to cancel."
              "\n\n"
              "入力と出力を 3 秒間測定し、出力の音量が入力と揃うように Output Trim を設定します。カウントダウン中は普段の素材を再生してください。もう一度押すと中止します。" },
            { "analogMode",
              "Analog EQ Mode. The EQ follows the modeled analog behaviour, and Analog Expansion applies the measured L/R channel differences. In Digital EQ Mode every value matches the displayed numbers exactly and no L/R difference is applied."
              "\n\n"
              "Analog EQ Mode。EQ はモデリングされたアナログの振る舞いに従い、Analog Expansion は実測した L/R チャンネル間の差を適用します。Digital EQ Mode では、すべての値が表示どおりの数値に正確に一致し、L/R の差は適用されません。" },
            { "digitalF",
              "Digital EQ Mode (Frequency). Frequency matches the displayed value exactly instead of the modeled analog response. The master buttons switch Freq/Q/Gain together."
              "\n\n"
              "Digital EQ Mode（周波数）。周波数が、モデリングされたアナログ特性ではなく表示値に正確に一致します。マスターボタンで Freq/Q/Gain をまとめて切り替えられます。" },
            { "digitalQ",
              "Digital EQ Mode (Q). The LMF / HMF Q matches the knob value exactly instead of the modeled analog value. LF and HF are shelves with no Q control (as on the hardware), so their Q always follows the measured model."
              "\n\n"
              "Digital EQ Mode（Q）。LMF / HMF の Q が、モデリングされたアナログ値ではなくノブの値に正確に一致します。LF と HF は Q の調整がないシェルフのため（ハードウェアと同様）、その Q は常に実測モデルに従います。" },
            { "digitalG",
              "Digital EQ Mode (Gain). Gain matches the displayed dB value exactly instead of the modeled analog response."
              "\n\n"
              "Digital EQ Mode（ゲイン）。ゲインが、モデリングされたアナログ特性ではなく、表示された dB 値に正確に一致します。" },
            { "preset",
              "Shows the current preset. Click to open the preset menu: User Default, Factory Default and your saved presets, with folders as submenus. The chosen preset is loaded into the active A/B slot."
              "\n\n"
              "現在のプリセットを表示します。クリックするとプリセットメニューが開き、User Default、Factory Default、保存したプリセットから選べます（フォルダーはサブメニューになります）。選んだプリセットは、アクティブな A/B スロットに読み込まれます。" },
            { "presetSave",
              "Saves the current settings as a preset file (.mqpd). The dialog opens in the presets folder; presets saved there appear in the preset menu."
              "\n\n"
              "現在の設定をプリセットファイル（.mqpd）として保存します。ダイアログはプリセットフォルダーで開き、そこに保存したプリセットはプリセットメニューに表示されます。" },
            { "presetLoad",
              "Loads a preset file (.mqpd) from any folder through a file dialog. Oversampling, mic impedance and bypass keep their current settings."
              "\n\n"
              "ファイルダイアログから、任意のフォルダーにあるプリセットファイル（.mqpd）を読み込みます。オーバーサンプリング、マイクインピーダンス、バイパスは現在の設定のまま保たれます。" },
            { "copyAB",
              "Copies the active comparison slot into the other one: A > B while A is active, B > A while B is active."
              "\n\n"
              "アクティブな比較スロットの内容をもう一方へコピーします。A がアクティブなら A > B、B がアクティブなら B > A です。" },
            { "meterMode",
              "Switches the level meters and their readouts between RMS (average level) and Peak (held peak level)."
              "\n\n"
              "レベルメーターと数値表示を、RMS（平均レベル）と Peak（ピークホールド）で切り替えます。" },
            { "undo", "Undoes the last change. Changes made within the same half second are undone together."
                      "\n\n"
                      "直前の変更を元に戻します。約 0.5 秒の間に行った変更は、まとめて取り消されます。" },
            { "redo", "Redoes the last change that was undone."
                      "\n\n"
                      "取り消した変更をやり直します。" },
            { "settings",
              "Opens the settings menu: About, Language (English or Japanese), Edit While Bypassed (bypassed controls stay editable), Impedance Morph (continuous impedance knob) and Window Size (75 % to 150 %). When a newer version is available, an Update Available item appears at the top."
              "\n\n"
              "設定メニューを開きます：About、Language（English / 日本語）、Edit While Bypassed（バイパス中のコントロールも操作可能にする）、Impedance Morph（インピーダンスを連続可変にする）、Window Size（75 %〜150 %）。新しいバージョンがある場合は、先頭に Update Available が表示されます。" },
            { "home", "Opens the product page in your web browser."
                      "\n\n"
                      "Web ブラウザーで製品ページを開きます。" },
            { "fftToggle",
              "Turns the spectrum analyser of the EQ curve view on or off. It shows the signal before and after the EQ."
              "\n\n"
              "EQ カーブ表示のスペクトラムアナライザーをオン／オフします。EQ 前後の信号を表示します。" },
            { "cpuMeter",
              "Processing load of this plug-in instance, as a percentage of the time available for real-time processing. Updated three times per second."
              "\n\n"
              "このプラグインインスタンスの処理負荷を、リアルタイム処理に使える時間に対する割合（%）で表示します。表示は 1 秒に 3 回更新されます。" },
            { "grMeter",
              "Gain reduction of the clipper: how far it pulls the peaks down, in dB. The bar is full at 6 dB."
              "\n\n"
              "クリッパーによるゲインリダクション（ピークを抑えている量）を dB で表示します。バーは 6 dB で最大になります。" },
            { "fftScale",
              "Vertical scale of the EQ curve and spectrum display: 3, 6, 12 or 18 dB per grid step. Smaller values show small changes in more detail."
              "\n\n"
              "EQ カーブとスペクトラム表示の縦軸スケールを、グリッド 1 目盛りあたり 3 / 6 / 12 / 18 dB で切り替えます。値が小さいほど、細かな変化を詳しく表示します。" },
            { "fftSize",
              "Selects the FFT window size: 2k (2048), 4k (4096), 8k (8192). Left-click cycles forward; right-click cycles backward. Larger windows give better frequency resolution but slower response."
              "\n\n"
              "FFT のウィンドウサイズを選びます：2k（2048）、4k（4096）、8k（8192）。左クリックで順送り、右クリックで逆送りします。大きいほど周波数分解能が上がりますが、応答は遅くなります。" },
            { "octCorr", "Octave display correction: applies a slope (dB/oct) to the FFT spectrum so that pink noise appears flat. +3 dB/oct = pink-noise reference. Left-click cycles forward; right-click cycles backward."
                         "\n\n"
                         "オクターブ表示補正：FFT スペクトルに傾き（dB/oct）を加え、ピンクノイズが平坦に見えるようにします。+3 dB/oct がピンクノイズの基準です。左クリックで順送り、右クリックで逆送りします。" },
            { "lecf",
              "Low End Clean Filter: tames low-end harmonic mud. {warn}Especially at high Drive settings, the analog modeling produces strong low-frequency distortion just like the real hardware. This can make the low end sound like it does not match modern music. If the low-frequency distortion feels too strong, increase this value until the low-end harmonic character is no longer bothersome.{/warn}"
              "\n\n"
              "Low End Clean Filter: 低域の歪みの濁りを抑えます。{warn}特に Drive の設定が強い場合、実際のアナログのように強く歪み、低域のディティールが現代的な音楽にマッチしない可能性が高いです。低域の強い歪みを低減させたい場合、このパラメータを低域由来の歪み作用が強く感じられなくなるまで数値を増やして下さい。{/warn}" },
        }
    };
} // namespace

// Returns the first of the kNumHelpTexts entries. The array lives at namespace scope for the whole
// program, so the pointer never dangles; callers must index it below kNumHelpTexts.
const HelpTextEntry* getHelpTextEntries() noexcept { return entries.data(); }

} // namespace klv2850
