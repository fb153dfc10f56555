object FormQuillmark: TFormQuillmark
  Left = 192
  Top = 110
  Width = 696
  Height = 480
  Caption = 'FormQuillmark'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object DBGrid1: TDBGrid
    Left = 0
    Top = 0
    Width = 688
    Height = 416
    Align = alClient
    DataSource = DataSource1
    ReadOnly = True
    TabOrder = 0
    TitleFont.Charset = DEFAULT_CHARSET
    TitleFont.Color = clWindowText
    TitleFont.Height = -11
    TitleFont.Name = 'MS Sans Serif'
    TitleFont.Style = []
    OnTitleClick = DBGrid1TitleClick
  end
  object Panel1: TPanel
    Left = 0
    Top = 416
    Width = 688
    Height = 30
    Align = alBottom
    TabOrder = 1
    object SearchEdit1: TSearchEdit
      Left = 2
      Top = 4
      Width = 127
      Height = 21
      DataSource = DataSource1
      DataField = 'KEYINTIME'
      Color = clBtnFace
      TabOrder = 0
      Text = 'SearchEdit1'
    end
  end
  object ClientDataSet1: TClientDataSet
    Aggregates = <>
    Params = <>
    Left = 112
    Top = 128
  end
  object DataSource1: TDataSource
    DataSet = ClientDataSet1
    Left = 128
    Top = 144
  end
end
