#pragma once

// The control window: the form of every run parameter and one handler per
// widget signal, bound to its widget by name when the form is set up.

#include <QMainWindow>

class Ui_MainWindow;

class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

private slots:
  void on_pushButton_clicked();
  void on_verticalSlider_valueChanged(int value);
  void on_radioButton_clicked(bool checked);
  void on_radioButton_2_clicked(bool checked);
  void on_pushButton_6_clicked();
  void on_pushButton_5_clicked();
  void on_pushButton_3_clicked();
  void on_pushButton_3_released();
  void on_pushButton_4_clicked();

private:
  Ui_MainWindow* ui;
};
